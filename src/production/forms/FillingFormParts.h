#pragma once

#include "production/core/OrderFilling.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace kv::db {
class Connection;
}
namespace kv::ui {
class Form;
}

namespace kv::production {

// The heading both filling forms show: order number, base item or
// accessory, article and customer with their names.
class OrderHeader : public QWidget {
    Q_OBJECT
public:
    explicit OrderHeader(QWidget* parent = nullptr);
    void showOrder(const SelectedOrder& order, const QHash<QString, QVariant>& row, kv::db::Connection& invoicing);

private:
    QLabel* Label_OrdNro = nullptr;
    QLabel* Label_Tipo = nullptr;
    QLabel* Label_Artigo = nullptr;
    QLabel* Label_Cliente = nullptr;
};

// The order row as a filling form showed it when it opened. The close box
// and Escape leave without saving: what was typed since (a save refused, or
// one the database could not take, included) goes only when the user says
// so. "&Cancelar" is the way to drop it and asks nothing.
class ShownRow {
public:
    void shown(const QHash<QString, QString>& texts) { m_texts = texts; }
    // "&Cancelar" pressed: the close that follows drops what was typed.
    void giveUp() { m_givenUp = true; }
    // True when the form may close with `result`: saved, given up, nothing
    // typed since it was shown (`typing`: a part of the form the texts leave
    // out is being typed), or the user agrees to close without saving.
    bool mayClose(int result, const QHash<QString, QString>& texts, bool typing);

private:
    std::optional<QHash<QString, QString>> m_texts;
    bool m_givenUp = false;
};

// The caption the user reads for each field, by column: what a refusal of
// the filling's rules names the field by.
QHash<QString, QString> fieldCaptions(const QHash<QString, QLineEdit*>& edits);

// "&Gravar" and "&Cancelar" in the form's button bar. They take no focus:
// the save checks every field itself, and a click must not run the rule of
// the field left first. `leaveRefused`: what follows when the field being
// typed refused to be left, and so the save.
void addFillingButtons(kv::ui::Form& form, ShownRow& row, std::function<void()> save,
                       std::function<void()> leaveRefused = {});

// At opening: the quote row and the order row must both be there; else the
// reason is said and the form closes. True when the form may go on.
bool fillingMayOpen(kv::ui::Form& form, const SelectedOrder& order, bool quoteFound, bool rowFound);

// A refused save: its message, and the focus on its field when there is one.
void showSaveRefusal(kv::ui::Form& form, const FillRefusal& refusal, QWidget* field);

} // namespace kv::production
