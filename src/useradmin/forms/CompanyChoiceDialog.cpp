#include "useradmin/forms/CompanyChoiceDialog.h"

#include "useradmin/core/CompanySelection.h"
#include "useradmin/forms/GridFit.h"
#include "useradmin/forms/ConnectionFailure.h"

#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace kv::useradmin {

const QString CompanyChoiceDialog::kClassName = QStringLiteral("TKAVMDUTILEMPR");

CompanyChoiceDialog::CompanyChoiceDialog(AdminSession& session, QWidget* parent)
    // The maker tag alone in its status bar, as in every window of the program.
    : ui::Form(parent, 1), m_session(session), EMPRESAS(QStringLiteral("EMPRESAS"))
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Seleccione a Empresa"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMakerTag(AdminSession::makerTag());
    EMPRESAS.setSql(CompanySelection::listSql());
    EMPRESAS.setMode(db::DatasetMode::ReadOnly);

    DBGrid1 = new ui::DbGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ui::GridColumn number{QStringLiteral("EMPNRO"), QStringLiteral("Emp. Nº"), 7, {}};
    number.format = [](const QVariant& value) { return value.isNull() ? QString() : value.toString(); };
    number.alignment = Qt::AlignHCenter;
    DBGrid1->setDataset(&EMPRESAS, {number, {QStringLiteral("NOME"), QStringLiteral("Nome da Empresa"), 40, {}}});

    // The commands at the right, with their Alt letters, as the main program's forms have them.
    ui::ButtonBar bar(*this);
    auto* select = bar.add(QStringLiteral("BotSelect"), QStringLiteral("&Ok"), QStringLiteral("Entrar Aplicação"));
    auto* quit = bar.add(QStringLiteral("BitTerminar"), QStringLiteral("&Sair"), QStringLiteral("Sair"));
    connect(select, &ui::GlyphButton::clicked, this, &CompanyChoiceDialog::chooseCompany);
    connect(quit, &ui::GlyphButton::clicked, this, &CompanyChoiceDialog::finishForm);
    connect(DBGrid1, &ui::DbGrid::rowActivated, this, &CompanyChoiceDialog::chooseCompany);

    auto* layout = new QVBoxLayout(body());
    layout->addWidget(DBGrid1);
    fitGridToColumns(DBGrid1, 10);
    setFixedSize(sizeHint());
}

CompanyChoiceDialog::~CompanyChoiceDialog() { DBGrid1->setDataset(nullptr); }

void CompanyChoiceDialog::setUpOnActivation()
{
    // The window connects once. A later activation (one the window system
    // delivers after "Ok" closed it, for one) must neither ask for the login
    // again nor undo the choice made.
    if (m_connected)
        return;
    m_connected = true;
    try {
        EMPRESAS.close();
        EMPRESAS.setConnection(m_session.connectGeneral());
        EMPRESAS.open();
        EMPRESAS.first();
    } catch (const db::DbError& error) {
        ui::messages().fail(connectionFailure(error));
    }
    EnableEvents();
    focusField(DBGrid1);
}

void CompanyChoiceDialog::chooseCompany()
{
    const bool hasRow = EMPRESAS.isOpen() && !EMPRESAS.isEmpty();
    const SelectionCheck check =
        CompanySelection::check(hasRow ? EMPRESAS.value(QStringLiteral("EMPNRO")) : QVariant(),
                                hasRow ? EMPRESAS.value(QStringLiteral("NOME")).toString() : QString(),
                                hasRow ? EMPRESAS.value(QStringLiteral("BDESPECIF01")).toString() : QString());
    if (!check.accepted) {
        if (check.beep)
            ui::messages().beep();
        ui::messages().error(check.message);
        return;
    }
    m_session.setCompany(check.company);
    m_outcome = Outcome::Selected;
    accept();
}

void CompanyChoiceDialog::finishForm()
{
    m_outcome = Outcome::Exit;
    reject();
}

void CompanyChoiceDialog::cleanUpOnClose()
{
    // The general database is open only while a company is being chosen.
    EMPRESAS.close();
    EMPRESAS.setConnection(nullptr);
    m_session.releaseGeneral();
}

} // namespace kv::useradmin
