#pragma once

#include <QString>

class QHBoxLayout;
class QWidget;

namespace kv::ui {

class Form;
class GlyphButton;

// The one way a form lays out its own buttons, in `Form::buttonBar()` under
// the body: what is no command (a navigator, a progress gauge, an option)
// at the left, the commands at the right in the order the form gives them,
// the one that closes the form last. Every command is a `TGlyphButton`,
// which takes no focus, with its accelerator letter in the caption.
class ButtonBar {
public:
    explicit ButtonBar(Form& form);
    // A bar that is not a form's own (a page's buttons under its grid).
    explicit ButtonBar(QWidget* bar);

    // A command button named `name`, after the commands added before it.
    GlyphButton* add(const QString& name, const QString& caption, const QString& hint = {});
    // A command made elsewhere, after the commands added before it.
    void add(QWidget* command);
    // Something beside the commands, at the left, after what is there.
    void addAside(QWidget* widget, int stretch = 0);

    QHBoxLayout* layout() const { return m_layout; }

private:
    QWidget* m_bar;
    QHBoxLayout* m_layout;
    int m_asides = 0;
};

// The one button beside a field that opens its lookup or its side door:
// "..." with the hint saying what it opens, no focus, as wide as its text.
GlyphButton* lookupButton(const QString& name, const QString& hint, QWidget* parent = nullptr);

} // namespace kv::ui
