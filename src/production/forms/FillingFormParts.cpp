/*
 * Builds the parts the two order-filling forms share: a heading widget that shows the selected
 * order, the close check over what was typed, captions by column, the Gravar and Cancelar buttons,
 * the check made at opening and the display of a refused save. ShownRow links the buttons to the
 * close. Cancelar sets its flag before rejecting, and mayClose reads and clears that flag on the
 * next close check. fillingMayOpen queues its reject on a zero-delay timer, so the form closes
 * only after the code that opens it has returned.
 */
#include "production/forms/FillingFormParts.h"

#include "platform/ui/ButtonBar.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace kv::production {

OrderHeader::OrderHeader(QWidget* parent) : QWidget(parent)
{
    auto* header = new QGridLayout(this);
    header->setContentsMargins(0, 0, 0, 0);
    // Puts a caption in column 0 and an empty named value label in column 1 of the given row, and
    // returns the value label so the member can keep it.
    auto value = [&](const char* name, int row, const char* caption) {
        header->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(name));
        header->addWidget(l, row, 1);
        return l;
    };
    Label_OrdNro = value("Label_OrdNro", 0, "O.Fabrico Nº : ");
    // The base-or-accessory tag has no caption of its own: it sits in column 2 of the order-number
    // row.
    Label_Tipo = new QLabel;
    Label_Tipo->setObjectName(QStringLiteral("Label_Tipo"));
    header->addWidget(Label_Tipo, 0, 2);
    Label_Artigo = value("Label_Artigo", 1, "Artigo : ");
    Label_Cliente = value("Label_Cliente", 2, "Cliente : ");
    // Column 3 takes the spare width, so the captions and values stay packed to the left.
    header->setColumnStretch(3, 1);
}

void OrderHeader::showOrder(const SelectedOrder& order, const QHash<QString, QVariant>& row,
                            kv::db::Connection& invoicing)
{
    Label_OrdNro->setText(QString::number(order.orderNumber));
    // A subQuote of 0 marks the base article; any other number is shown as an accessory.
    Label_Tipo->setText(order.subQuote == 0 ? QStringLiteral("( Artigo Base )") : QStringLiteral("( Acessório )"));
    const QString article = row.value(QStringLiteral("ARTIGO")).toString();
    Label_Artigo->setText(article + QStringLiteral("  ") + OrderFilling::articleDesignation(invoicing, article));
    const int customer = row.value(QStringLiteral("CLINRO")).toInt();
    Label_Cliente->setText(QString::number(customer) + QStringLiteral("  ")
                           + OrderFilling::customerName(invoicing, customer));
}

bool ShownRow::mayClose(int result, const QHash<QString, QString>& texts, bool typing)
{
    // std::exchange reads the flag and clears it at once, so one press of Cancelar excuses one
    // close check only.
    const bool givenUp = std::exchange(m_givenUp, false);
    // Closes without asking when accepted, given up, never shown (no texts kept), or when the
    // texts equal those shown and nothing else is being typed. For example, shown {QTD:"5"} and
    // now {QTD:"6"} leads to the question.
    if (result == QDialog::Accepted || givenUp || !m_texts || (texts == *m_texts && !typing))
        return true;
    return kv::ui::messages().closeUnsaved();
}

QHash<QString, QString> fieldCaptions(const QHash<QString, QLineEdit*>& edits)
{
    QHash<QString, QString> captions;
    // Each caption is keyed by the same column as its edit, so a refusal that names a column can
    // name the field.
    for (auto it = edits.begin(); it != edits.end(); ++it)
        captions.insert(it.key(), kv::ui::fieldCaption(it.value()));
    return captions;
}

void addFillingButtons(kv::ui::Form& form, ShownRow& row, std::function<void()> save,
                       std::function<void()> leaveRefused)
{
    kv::ui::ButtonBar buttons(form);
    auto* gravar = buttons.add(QStringLiteral("BitBtn_Gravar"), QStringLiteral("&Gravar"), QStringLiteral("Gravar"));
    auto* cancelar = buttons.add(QStringLiteral("BitBtn_Cancelar"), QStringLiteral("&Cancelar"),
                                 QStringLiteral("Cancelar Alteração"));
    // The button takes no focus: the field being typed is left first.
    QObject::connect(gravar, &kv::ui::GlyphButton::clicked, &form,
                     [&form, save = std::move(save), leaveRefused = std::move(leaveRefused)] {
                         // The save runs only when the field being typed lets itself be left.
                         // Otherwise leaveRefused runs, and an empty function is skipped.
                         if (!form.refusesToLeaveField())
                             save();
                         else if (leaveRefused)
                             leaveRefused();
                     });
    // The ShownRow is captured by reference, so it must live as long as the form's buttons.
    QObject::connect(cancelar, &kv::ui::GlyphButton::clicked, &form, [&form, &row] {
        // The flag is set before the reject, so a close check made during that reject lets the
        // form go without asking.
        row.giveUp();
        form.reject();
    });
}

bool fillingMayOpen(kv::ui::Form& form, const SelectedOrder& order, bool quoteFound, bool rowFound)
{
    if (quoteFound && rowFound)
        return true;
    kv::ui::messages().beep();
    // With the quote found, the failure lies with the order row, so the order number is named;
    // otherwise the quote's own message is used.
    kv::ui::messages().error(quoteFound ? QStringLiteral("A Ordem de Fabrico %1 já não existe.").arg(order.orderNumber)
                                        : OrderFilling::quoteDeletedMessage(order.quoteNumber, order.subQuote));
    // The reject is queued rather than called, so the dialog is not closed in the middle of the
    // caller's opening code.
    QTimer::singleShot(0, &form, &QDialog::reject);
    return false;
}

void showSaveRefusal(kv::ui::Form& form, const FillRefusal& refusal, QWidget* field)
{
    if (refusal.beep)
        kv::ui::messages().beep();
    kv::ui::messages().error(refusal.message);
    // With no field given, the focus stays where it is.
    if (field)
        form.focusField(field);
}

} // namespace kv::production
