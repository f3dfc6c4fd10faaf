/*
 * Builds the "Localizar" dialog over a customer dataset it does not own. The pattern edit and
 * button rerun the name search on that dataset, while the grid and navigator show it and move
 * through it. On close, the number is read from the row the dataset stands on. Each activation
 * resets the result to 0 before events are enabled, so a result from an earlier use does not leak
 * into the next one.
 */
#include "customers/forms/CustomerSearchDialog.h"

#include "customers/core/CustomerFile.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/GlyphButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kv::customers {

CustomerSearchDialog::CustomerSearchDialog(kv::db::Dataset& customers, const CustomerFile& file, QWidget* parent)
    : Form(parent), m_customers(customers), m_file(file)
{
    setObjectName(QStringLiteral("ORCF032BUSCA"));
    setWindowTitle(QStringLiteral("Localizar"));
    auto* grid = new QGridLayout(body());
    auto* label = new QLabel(QStringLiteral("Cliente :"));
    // Starting at "%" means a search run without typing lists every customer.
    m_pattern = new QLineEdit(QStringLiteral("%"));
    m_pattern->setObjectName(QStringLiteral("Edit_NomeCli"));
    kv::ui::setFieldWidth(m_pattern, 40);
    setCaptionLabel(m_pattern, label);
    auto* select = new kv::ui::GlyphButton(QStringLiteral("Localizar"));
    select->setObjectName(QStringLiteral("BitSelect"));
    select->SetHint(QStringLiteral("Localizar"));
    connect(select, &kv::ui::GlyphButton::clicked, this, kv::ui::containedSlot([this] { search(); }));
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_pattern, 0, 1, Qt::AlignLeft);
    grid->addWidget(select, 0, 2);
    m_grid = new kv::ui::DbGrid;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataset(&m_customers,
                       {kv::ui::GridColumn{QStringLiteral("NOME"), QStringLiteral("NOME"), 40, {}, false, {}},
                        kv::ui::GridColumn{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 10, {}, false, {}}});
    grid->addWidget(m_grid, 1, 0, 1, 4);
    auto* navigator = new kv::ui::DbNavigator;
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataset(&m_customers);
    grid->addWidget(navigator, 2, 0, 1, 4, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
}

void CustomerSearchDialog::setUpOnActivation()
{
    m_result = 0;
    EnableEvents();
}

void CustomerSearchDialog::search()
{
    // An emptied edit is put back to "%", so the bound parameter is never an empty pattern.
    if (m_pattern->text().isEmpty())
        m_pattern->setText(QStringLiteral("%"));
    // Closing first lets the SQL and parameter change before the new open. If a step fails inside
    // guarded, the list can be left closed, which cleanUpOnClose turns into a result of 0.
    kv::ui::guarded([&] {
        m_customers.close();
        m_customers.setSql(m_file.nameSearchSql());
        m_customers.setParam(QStringLiteral("EDIT_NOMECLI.TEXT"), m_pattern->text());
        m_customers.open();
    });
}

void CustomerSearchDialog::cleanUpOnClose()
{
    // A closed or empty list gives 0; otherwise the CODIGO of the current row is returned. For
    // example, if the user moves to a row with CODIGO 57 and closes, result() returns 57.
    m_result = m_customers.isOpen() && !m_customers.isEmpty() ? m_customers.value(QStringLiteral("CODIGO")).toInt() : 0;
}

} // namespace kv::customers
