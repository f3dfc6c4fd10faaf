#pragma once

class QFileDialog;

namespace kv::ui {

// The file dialogs of the programs (export, picture and notes import): Qt's
// own dialog, whose texts the programs' catalogs put in Portuguese
// (kv::text::QtTranslations), with what those cannot reach: the dates of
// the detail view in Portugal's writing (Qt writes them in the system's,
// English on a fresh machine), the places of its side bar ("Computador")
// and its columns shown whole.
class FileDialogs {
public:
    static void prepare(QFileDialog& dialog);
};

} // namespace kv::ui
