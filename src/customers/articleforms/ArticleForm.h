#pragma once

#include "customers/articleforms/ArticleOpener.h"
#include "customers/articleforms/ArticleSessionState.h"
#include "customers/articles/ArticleFile.h"
#include "customers/coding/forms/ArticleCodingForms.h"
#include "platform/ui/Form.h"
#include "shell/FormContext.h"

#include <QVariantMap>
#include <array>
#include <map>
#include <memory>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace kv::install {
class Installation;
}
namespace kv::notes {
class NotesEditor;
}
namespace kv::ui {
class FormRegistry;
class GlyphButton;
} // namespace kv::ui

namespace kv::customers {

class ArticlePicturesPage;

// "Abertura de Artigo": opens a new article for the quote being approved,
// pre-filled from the quote row and the approved price, optionally coded
// by the automatic coding form, classified in the tables of its type's
// customisation group, with its pictures and notes; saved when it closes.
// The approved price comes in its `ArticleRequest`; the code saved goes back
// in `savedCode()` (an `ArticleOpener` returns it).
class ArticleForm : public kv::ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    // The pages of the tab control.
    enum Page { Identification, Billing, Pictures, Notes };

    ArticleForm(kv::shell::FormContext& context, ArticleSessionState& articles,
                const kv::install::Installation* installation, ArticleRequest request, QWidget* parent = nullptr);
    ~ArticleForm() override;

    // Moves to a page as the tab control does (TabControlChange).
    void showPage(int page);
    // The code of the article stored; nothing until one is.
    const std::optional<QString>& savedCode() const { return m_savedCode; }

    void done(int result) override;

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;
    bool handleFormKey(QKeyEvent* event) override;

private:
    struct CodeLookup;

    // Layout.
    void buildHeader(QGridLayout* grid);
    QWidget* buildIdentificationPage();
    QWidget* buildBillingPage();
    QWidget* buildNotesPage();
    void buildButtons();
    QLineEdit* addField(QGridLayout* grid, int row, int column, const QString& name, const QString& caption,
                        int characters, const QString& savedColumn = {});
    QHBoxLayout* lineOf(const QString& name) const { return m_lines.at(name); }
    void addLookup(const QString& field);
    kv::ui::GlyphButton* addDoor(const QString& field, const QString& name, const QString& hint);

    // Activation.
    void closeAtActivation(const QString& message);
    void applyRights();
    void cleanFields();
    void prefillFromQuote();
    void runCoding();
    void takeCodingResult();

    // Steps.
    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value);
    void leaveCode();
    // Shows the designation's length in characters beside it; returns it.
    int showLength(bool second);
    void leaveDesignation(bool second);
    void leaveType();
    void showGroup(); // ShowCustom
    void customChanged(int n);
    void leaveCustom(int n);
    void openCustomisationTable(int n);
    void leaveTariff();
    void leaveFamily();
    void leaveCostCentre();
    void leaveComposition();
    void showComposition();
    QVariantMap vatRow(); // the IVA row of the code in the field, empty for none
    void showVatRate();
    void leaveVat();
    void refreshVatRate();
    void leaveCommission();
    void leaveNumber(const QString& name);
    void leaveDiscontinued();
    ArticleChecks checks() const;
    // Refuses the field `name` being left when its column's check does; true when it did.
    bool refuses(const QString& name);
    void lookup(const QString& field);
    void openSideDoor(const QString& formClass, const QStringList& shared);
    void pageChanged(int page);
    void openCountries();
    bool save();

    kv::shell::FormContext& m_context;
    const kv::ui::FormRegistry& m_forms;
    ArticleSessionState& m_articles;
    ArticleRequest m_request;
    CodingResult m_coding; // what the coding form handed back at this opening
    std::optional<QString> m_savedCode;
    const kv::install::Installation* m_installation;
    ArticleFile m_file;

    QVariantMap m_parameters; // PARCUSTOM row "1"
    QVariantMap m_year; // PARGER of the working year
    bool m_codeAccepted = false; // cleared by a refused code, never set again in this opening
    QString m_claimedCode;
    bool m_saved = false;
    bool m_changingCustom = false;

    QTabWidget* m_tabs = nullptr;
    std::map<QString, QLineEdit*> m_edits; // by component name
    std::map<QString, QString> m_savedColumns; // component name -> ARTIGOSCLS column
    std::map<QString, QHBoxLayout*> m_lines;
    std::map<QString, int> m_pageOf; // the page of a field; -1 for the header
    int m_buildingPage = -1;
    std::map<QString, kv::ui::GlyphButton*> m_doors;
    QLabel* m_labelDesign = nullptr; // Label_Design
    QLabel* m_lengths[2] = {}; // LabelTam1, LabelTam2
    QLabel* m_costCentreName = nullptr; // Label_CCustoNome
    QWidget* m_types = nullptr; // PanelTipoArtigo
    std::array<QLabel*, 9> m_customCaptions{}; // LabelArtigo1 .. 9
    std::array<kv::ui::GlyphButton*, 9> m_customDoors{}; // BotCustom1 .. 9
    std::array<bool, 9> m_customRights{}; // "Custom. Artigos n" allows its table
    bool m_openedYear = false; // DTTABELAS.FACPARGER opened by this form
    int m_page = 0; // the page shown
    ArticlePicturesPage* m_pictures = nullptr;
    kv::notes::NotesEditor* m_notes = nullptr;
    kv::ui::GlyphButton* m_countries = nullptr; // BotDesignPais
    kv::ui::GlyphButton* m_close = nullptr; // BitTerminar
};

} // namespace kv::customers
