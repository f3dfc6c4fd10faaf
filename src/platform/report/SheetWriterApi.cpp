/*
 * Loads the spreadsheet-writing library at run time with dlopen and resolves each function the
 * exporter calls into a SheetWriterApi table of pointers. The load is tried once per process, on
 * the first call to get or loadError. Its outcome, the table or a message, is kept in a
 * function-local static, and later calls return it without retrying. get gives null when loading
 * failed, and loadError then gives the reason.
 */
#include "platform/report/SheetWriterApi.h"

#include <dlfcn.h>

#include <optional>

namespace kv::report {

namespace {

// The run-time name of the library the development package links against.
constexpr const char* SheetLibraryName = "libxlsxwriter.so.4";

struct LoadedSheetWriter {
    std::optional<SheetWriterApi> api;
    QString error;
};

LoadedSheetWriter refuseSheetWriter(const QString& detail)
{
    return {std::nullopt, QStringLiteral("a biblioteca de folhas de cálculo (%1) não pôde ser carregada: %2")
                              .arg(QString::fromLatin1(SheetLibraryName), detail)};
}

LoadedSheetWriter loadSheetWriter()
{
    // RTLD_NOW resolves the library's own symbols when it is loaded. RTLD_LOCAL keeps its symbols
    // out of the process's global lookup.
    void* library = dlopen(SheetLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return refuseSheetWriter(QString::fromLocal8Bit(dlerror()));
    // The table is value-initialised, so every pointer is null before binding.
    SheetWriterApi api{};
    // Each pointer is given the type of the prototype it is named after.
#define KV_SHEET_BIND(name)                                                                                            \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, #name));                                            \
    if (!api.name) {                                                                                                   \
        dlclose(library);                                                                                              \
        return refuseSheetWriter(QStringLiteral("falta a função %1.").arg(QStringLiteral(#name)));                     \
    }
    // Binding stops at the first absent function: the library is closed and the refusal names that
    // function.
    KV_SHEET_BIND(workbook_new)
    KV_SHEET_BIND(workbook_add_worksheet)
    KV_SHEET_BIND(workbook_add_format)
    KV_SHEET_BIND(format_set_bold)
    KV_SHEET_BIND(format_set_num_format)
    KV_SHEET_BIND(worksheet_set_column)
    KV_SHEET_BIND(worksheet_write_string)
    KV_SHEET_BIND(worksheet_write_number)
    KV_SHEET_BIND(workbook_close)
    KV_SHEET_BIND(lxw_strerror)
#undef KV_SHEET_BIND
    // The library stays loaded for the life of the process.
    return {api, QString()};
}

const LoadedSheetWriter& loadedSheetWriter()
{
    // The static is initialised once, even with concurrent callers; a failed load is never
    // retried.
    static const LoadedSheetWriter once = loadSheetWriter();
    return once;
}

} // namespace

const SheetWriterApi* SheetWriterApi::get()
{
    const LoadedSheetWriter& l = loadedSheetWriter();
    // The returned pointer points into the static's optional and stays valid for the life of the
    // process.
    return l.api ? &*l.api : nullptr;
}

QString SheetWriterApi::loadError() { return loadedSheetWriter().error; }

} // namespace kv::report
