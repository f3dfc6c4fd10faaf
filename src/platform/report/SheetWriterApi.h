#pragma once

// The library's header for its types and prototypes only: its functions are
// called through SheetWriterApi, never linked.
#include <xlsxwriter.h>

#include <QString>

namespace kv::report {

// The spreadsheet library's functions the export calls, bound when a
// spreadsheet is first written. Only that export needs them, so no program
// pays at its start for loading the library and the compression and
// cryptography libraries it brings.
struct SheetWriterApi {
    decltype(&::workbook_new) workbook_new;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::workbook_close) workbook_close;
    decltype(&::lxw_strerror) lxw_strerror;

    // Loads the library on the first call, from any thread; null when it
    // cannot be loaded or lacks a function, and then on every later call too.
    static const SheetWriterApi* get();
    // Why get() gives null, in Portuguese, worded as the reason of a file
    // that could not be written; empty when the library is there.
    static QString loadError();
};

} // namespace kv::report
