/*
 * Edits one application key's access rights in three linked grids: the users, the key's chapters,
 * and the chosen user's rights rows in the chosen chapter for the session's company. Activation
 * connects the three datasets to the application database and opens the users. Choosing a user
 * reopens the chapters and creates that user's missing rows; choosing a chapter reopens WORKDET
 * with its four parameters. m_following is switched off while datasets are reopened, so their
 * current-row signals do not start a second refresh. Entering the rights grid starts an edit, and
 * leaving it or closing the form writes the pending ticks.
 */
#include "useradmin/forms/AccessRightsForm.h"

#include "useradmin/core/RightsRows.h"
#include "useradmin/forms/GridFit.h"

#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>

namespace kv::useradmin {

AccessRightsForm::AccessRightsForm(AdminSession& session, const QString& formClass, const QString& caption,
                                   const QString& applicationKey, QWidget* parent)
    : ui::Form(parent, 1), m_session(session), m_applicationKey(applicationKey), UTIL(QStringLiteral("UTIL")),
      APLICACAOCAP(QStringLiteral("APLICACAOCAP")), WORKDET(QStringLiteral("WORKDET"))
{
    setObjectName(formClass);
    setWindowTitle(caption);
    setModal(true);
    UTIL.setSql(RightsRows::usersSql());
    UTIL.setMode(db::DatasetMode::ReadOnly);
    APLICACAOCAP.setSql(RightsRows::chaptersSql());
    APLICACAOCAP.setMode(db::DatasetMode::ReadOnly);
    WORKDET.setSql(RightsRows::workSql());
    // Cached, so the ticks pile up as pending changes until applyRights writes them.
    WORKDET.setMode(db::DatasetMode::Cached);
    WORKDET.setUpdateStatements(RightsRows::workStatements());

    DBGrid1 = new ui::DbGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(&UTIL, {{QStringLiteral("NRO"), QStringLiteral("Utilizador"), 15, {}}});
    DBGrid4 = new ui::DbGrid(body());
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->setDataset(&APLICACAOCAP, {{QStringLiteral("CAPITULO"), QStringLiteral("Capítulos"), 30, {}}});
    DBGridWorkDet = new ui::DbGrid(body());
    DBGridWorkDet->setObjectName(QStringLiteral("DBGridWorkDet"));
    std::vector<ui::GridColumn> rights{{QStringLiteral("PROGRAMA"), QStringLiteral("Programa"), 35, {}}};
    // Indexed together with editedFlags() by i, so both lists must hold the same five entries in
    // the same order.
    const QStringList titles{"Aceder", "Inserir", "Eliminar", "Imprimir", "Scanner"};
    for (int i = 0; i < titles.size(); ++i) {
        ui::GridColumn flag{RightsRows::editedFlags()[i], titles[i], 9, {}};
        flag.checkBox = true;
        flag.alignment = Qt::AlignHCenter;
        rights.push_back(flag);
    }
    DBGridWorkDet->setDataset(&WORKDET, std::move(rights));

    for (ui::DbGrid* grid : {DBGrid1, DBGrid4, DBGridWorkDet})
        fitGridToColumns(grid, 20);
    auto* layout = new QHBoxLayout(body());
    layout->addWidget(DBGrid1);
    layout->addWidget(DBGrid4);
    layout->addWidget(DBGridWorkDet);
    setTabOrder(DBGrid1, DBGrid4);
    setTabOrder(DBGrid4, DBGridWorkDet);

    // Its way out on a screen without a window manager, as every other window
    // of the program has one; the ticks are written as the close box writes them.
    auto* terminar = ui::ButtonBar(*this).add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"),
                                              QStringLiteral("Terminar"));
    // accept goes through done(), which writes the ticks before the window closes.
    connect(terminar, &ui::GlyphButton::clicked, this, &QDialog::accept);

    connect(&UTIL, &db::Dataset::currentChanged, this, [this] {
        if (m_following)
            followCurrentUser();
    });
    connect(&APLICACAOCAP, &db::Dataset::currentChanged, this, [this] {
        if (m_following)
            followCurrentChapter();
    });
}

// The datasets are members and are destroyed before the base class deletes the child grids, so the
// signals are cut and the grids let go of them first.
AccessRightsForm::~AccessRightsForm()
{
    disconnect(&UTIL, nullptr, this, nullptr);
    disconnect(&APLICACAOCAP, nullptr, this, nullptr);
    for (ui::DbGrid* grid : {DBGrid1, DBGrid4, DBGridWorkDet})
        grid->setDataset(nullptr);
}

void AccessRightsForm::setUpOnActivation()
{
    setMakerTag(AdminSession::makerTag());
    // UTIL.open below would emit currentChanged; with following off, that signal is ignored and
    // followCurrentUser runs only once, after the try.
    m_following = false;
    try {
        const auto application = m_session.application();
        m_session.requireApplication();
        for (db::Dataset* dataset : {&UTIL, &APLICACAOCAP, &WORKDET}) {
            // Each activation closes and reconnects all three datasets to the session's current
            // application connection.
            dataset->close();
            dataset->setConnection(application);
        }
        APLICACAOCAP.setParam(QStringLiteral("WAplicacao"), m_applicationKey);
        UTIL.open();
    } catch (const db::DbError& error) {
        ui::messages().fail(error.fullText());
        // A zero timer runs reject on the next pass of the event loop, after this activation has
        // returned; EnableEvents is never reached on this path.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    m_following = true;
    followCurrentUser();
    setEnterHandler(DBGridWorkDet, [this] { editCurrentRights(); });
    setExitHandler(DBGridWorkDet, [this] { applyRights(); });
    EnableEvents();
    focusField(DBGrid1);
}

void AccessRightsForm::followCurrentUser()
{
    // Off while the chapters reopen, so their currentChanged does not reload WORKDET halfway
    // through; followCurrentChapter runs once at the end.
    m_following = false;
    // Empty when there are no users; createMissingRows then makes nothing, and WORKDET opens with
    // an empty WUtil.
    m_user = UTIL.isOpen() && !UTIL.isEmpty() ? UTIL.value(QStringLiteral("NRO")).toString() : QString();
    try {
        APLICACAOCAP.close();
        APLICACAOCAP.open();
        APLICACAOCAP.first();
        // Closed before the new rows are written, then reopened by followCurrentChapter so the new
        // rows appear in it.
        WORKDET.close();
        RightsRows::createMissingRows(m_session.application(), m_applicationKey, m_session.company().number, m_user);
    } catch (const db::DbError& error) {
        // Even after a failure the rights grid is still reloaded for the current chapter.
        ui::messages().fail(error.fullText());
    }
    m_following = true;
    followCurrentChapter();
}

void AccessRightsForm::followCurrentChapter()
{
    m_chapter = APLICACAOCAP.isOpen() && !APLICACAOCAP.isEmpty()
                    ? APLICACAOCAP.value(QStringLiteral("CAPITULO")).toString()
                    : QString();
    try {
        WORKDET.close();
        WORKDET.setParam(QStringLiteral("WAplicacao"), m_applicationKey);
        WORKDET.setParam(QStringLiteral("WCapitulo"), m_chapter);
        WORKDET.setParam(QStringLiteral("WEmpNro"), m_session.company().number);
        WORKDET.setParam(QStringLiteral("WUtil"), m_user);
        WORKDET.open();
    } catch (const db::DbError& error) {
        ui::messages().fail(error.fullText());
    }
}

void AccessRightsForm::editCurrentRights()
{
    try {
        // Only from Browse: entering again while a row is already being edited leaves that edit as
        // it is.
        if (WORKDET.isOpen() && !WORKDET.isEmpty() && WORKDET.state() == db::DatasetState::Browse)
            WORKDET.edit();
    } catch (const db::DbError& error) {
        ui::messages().fail(error.text());
    }
}

bool AccessRightsForm::applyRights()
{
    // Nothing has been loaded, so nothing is pending and the form may close.
    if (!WORKDET.isOpen())
        return true;
    try {
        // A row still being edited is posted first, so its ticks join the pending changes.
        if (WORKDET.state() != db::DatasetState::Browse)
            WORKDET.post();
        if (WORKDET.hasPendingChanges())
            WORKDET.applyUpdates();
    } catch (const db::DbError& error) {
        if (error.kind() == db::DbError::Kind::Changed || error.kind() == db::DbError::Kind::NotFound) {
            // Another manager changed the same boxes meanwhile: nothing is
            // written, and the rows are shown as they now stand.
            ui::messages().fail(error.text());
            // The cursor's position is kept by row number; after the reload the cursor goes back
            // to that same index, e.g. the third row again.
            const int row = WORKDET.currentRow();
            WORKDET.cancelUpdates();
            followCurrentChapter();
            if (row >= 0)
                WORKDET.moveTo(row);
            return false;
        }
        // The database's own message; the ticks stay pending.
        ui::messages().fail(error.fullText());
        // Returning false keeps done() from closing the form.
        return false;
    }
    return true;
}

bool AccessRightsForm::handleFormKey(QKeyEvent* event)
{
    // Nothing is typed here: Escape leaves the window as "Terminar" does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // close() goes through done(), so the ticks are written as with "Terminar".
        close();
        return true;
    }
    return ui::Form::handleFormKey(event);
}

void AccessRightsForm::done(int result)
{
    // Closing writes the ticks; a refusal keeps the form open with them.
    if (isActivated() && eventsEnabled() && !applyRights())
        return;
    ui::Form::done(result);
}

void AccessRightsForm::cleanUpOnClose()
{
    // Off so that closing the datasets cannot start a refresh.
    m_following = false;
    for (db::Dataset* dataset : {&WORKDET, &UTIL, &APLICACAOCAP})
        dataset->close();
}

} // namespace kv::useradmin
