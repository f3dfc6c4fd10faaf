#pragma once

#include "useradmin/core/AdminSession.h"
#include "useradmin/core/UserFile.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Form.h"

class QLineEdit;

namespace kv::ui {
class DbEdit;
class DbGrid;
class GlyphButton;
} // namespace kv::ui

namespace kv::useradmin {

// "Abertura e Manutenção de Utilizadores": the users of the open company's
// application database. What is typed into a user is written when the grid
// takes the focus again or the form closes, once the row passes its checks.
class UserFileForm : public ui::Form {
    Q_OBJECT
public:
    // The name the form is registered, opened and known by.
    static const QString kClassName;

    explicit UserFileForm(AdminSession& session, QWidget* parent = nullptr);
    ~UserFileForm() override;

    void done(int result) override;

protected:
    void setUpOnActivation() override;
    void cleanUpOnClose() override;

private:
    ui::DbEdit* boundEdit(const char* name, const QString& column, int characters);
    QWidget* fieldOf(const QString& column) const;
    void setTitleColour(const QColor& colour);

    void saveAndBrowse();
    void editCurrentRow();
    void insertRecord();
    void checkNewUserNumber();
    void cancelEdit();
    void deleteRecord();
    void finishForm();
    void checkTypedField(const QString& column);
    void showCurrentUserNumber();

    // The current row changed by the user?
    bool rowPending();
    // Checks the row being changed and writes every pending change; false
    // (with the focus on the refused field, or the database's message) when
    // something stays unwritten.
    bool applyPending();
    void refuse(const FieldRefusal& refusal);
    void reopen();
    // After another workstation's change won: the pending change goes and
    // the user's row is read again, the cursor kept on it.
    void rereadAfterConflict();

    AdminSession& m_session;
    db::Dataset UTIL;
    QLineEdit* Edit_UtilNro = nullptr;
    ui::DbEdit* Edit_Nome = nullptr;
    ui::DbGrid* DBGrid1 = nullptr;
    ui::GlyphButton* BotInserir = nullptr;
    ui::GlyphButton* BotCancelar = nullptr;
    ui::GlyphButton* BotDelete = nullptr;
    ui::GlyphButton* BitTerminar = nullptr;
    bool m_insertMode = false;
};

} // namespace kv::useradmin
