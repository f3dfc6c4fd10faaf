#pragma once

#include "platform/ui/Form.h"
#include "shell/FormContext.h"

#include <QDate>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace kv::ui {
class GlyphButton;
class WeekBoxes;
} // namespace kv::ui

namespace kv::production {

// "Mapa de Previsão de Consumos": the planned consumption of the orders
// delivered between two dates, per article, beside its stock and what is on
// order from suppliers, previewed or printed through TORCFPR104.
class ConsumptionForecastForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    explicit ConsumptionForecastForm(kv::shell::FormContext& context, QWidget* parent = nullptr);

    void previewForecast();
    void printForecast();

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    QLineEdit* dateField(const QString& name, QLabel* caption);
    void showWeek(QLineEdit* date, kv::ui::WeekBoxes* week);
    void showFirstWeek();
    void checkDateRange();
    // Builds the map; false when it could not be built.
    bool buildForecast();

    kv::shell::FormContext& m_context;
    bool m_activated = false;
    QDate m_first; // the range the map uses: stored when the second date is left
    QDate m_last;
    QLineEdit* Edit_DatEnt1 = nullptr;
    QLineEdit* Edit_DatEnt2 = nullptr;
    kv::ui::WeekBoxes* m_firstWeek = nullptr; // Edit_SemEnt1, Edit_DiaSemEnt1
    kv::ui::WeekBoxes* m_lastWeek = nullptr; // Edit_SemEnt2, Edit_DiaSemEnt2
    QCheckBox* CheckImpressora = nullptr;
    QProgressBar* Gauge1 = nullptr;
    kv::ui::GlyphButton* BitPreview = nullptr;
    kv::ui::GlyphButton* BitPrint = nullptr;
};

} // namespace kv::production
