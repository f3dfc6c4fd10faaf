/*
 * Creates the printer check box (ticked, named CheckImpressora, and left for the form to place)
 * and adds Preview, Imprimir and Terminar to the form's button bar. It returns the check box and
 * the first two buttons for the caller. Terminar only accepts the form, so it is not returned.
 */
#include "production/forms/MapButtons.h"

#include "platform/ui/ButtonBar.h"
#include "platform/ui/Form.h"
#include "platform/ui/GlyphButton.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace kv::production {

MapButtons addMapButtons(kv::ui::Form& form, const std::function<void()>& preview, const std::function<void()>& print)
{
    MapButtons made;
    made.printer = new QCheckBox(QStringLiteral("Seleccionar a Impressora"));
    made.printer->setObjectName(QStringLiteral("CheckImpressora"));
    made.printer->setChecked(true);
    kv::ui::ButtonBar buttons(form);
    const auto button = [&](const QString& caption, const QString& name, const std::function<void()>& handler) {
        kv::ui::GlyphButton* b = buttons.add(name, caption);
        // The form is the context of each connection, so a click handler never outlives the form.
        QObject::connect(b, &kv::ui::GlyphButton::clicked, &form, handler);
        return b;
    };
    made.preview = button(QStringLiteral("&Preview"), QStringLiteral("BitPreview"), preview);
    made.print = button(QStringLiteral("&Imprimir"), QStringLiteral("BitPrint"), print);
    button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), [&form] { form.accept(); });
    return made;
}

} // namespace kv::production
