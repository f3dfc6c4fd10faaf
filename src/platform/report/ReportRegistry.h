#pragma once

#include "platform/report/Document.h"
#include "platform/report/Export.h"
#include "platform/report/ListFooter.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportKey.h"
#include "platform/report/RowSource.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

class QPrinter;
class QWidget;

namespace kv::report {

// What a report is built from besides its input: the row sources it prints,
// by name (the empty name for the detail's rows), the texts it shows as
// given and the footer of a list.
class ReportContext {
public:
    ReportContext& withRows(RowSource& rows, const QString& name = {})
    {
        m_rows[name] = &rows;
        return *this;
    }
    // A text the report shows as given (the company's name of a footer).
    ReportContext& withText(const QString& name, const QString& value)
    {
        m_texts[name] = value;
        return *this;
    }
    ReportContext& withFooter(const ListFooter& footer)
    {
        m_footer = footer;
        return *this;
    }

    // Throws ReportError when the caller gave no rows of that name.
    RowSource& rows(const QString& name = {}) const;
    // Empty when the caller gave none.
    QString text(const QString& name) const;
    // Empty texts when the caller gave none.
    const ListFooter& footer() const { return m_footer; }

private:
    std::map<QString, RowSource*> m_rows;
    std::map<QString, QString> m_texts;
    ListFooter m_footer;
};

// A report with the rows of its own a builder made from its inputs, handed
// out as one: `share` gives the report, holding the rows as long as it lives.
class ReportWithRows {
public:
    explicit ReportWithRows(const QString& title) : m_report(title) {}
    Report& report() { return m_report; }
    MemoryRowSource& addRows(const QStringList& fields) { return keep(std::make_unique<MemoryRowSource>(fields)); }
    template <class Source>
    Source& keep(std::unique_ptr<Source> rows)
    {
        Source& kept = *rows;
        m_rows.push_back(std::move(rows));
        return kept;
    }
    static std::shared_ptr<Report> share(const std::shared_ptr<ReportWithRows>& held)
    {
        return std::shared_ptr<Report>(held, &held->m_report);
    }

private:
    Report m_report;
    std::vector<std::unique_ptr<RowSource>> m_rows;
};

// The program's reports by their class ("TORCFPR031A"): each a title and a
// function building the report from its input and context. A built report
// is held with whatever it prints from (a builder returns a pointer sharing
// the ownership of the object holding the report and its row sources).
// Menus, forms and tests ask the registry for a report by its key and
// render, preview, print or export it with its input; the one
// `PreviewWindow` shows it. The input lives as long as the call (a built
// report's as long as the report).
class ReportRegistry {
public:
    // A report run once per document of its input (a copy, an order), each
    // run numbering its pages from 1.
    using Runs = std::vector<std::shared_ptr<Report>>;

    // The registry of the running program; the subsystems add their reports
    // to it when they register their forms. A builder captures nothing of a
    // session: everything it needs comes with its input and context.
    static ReportRegistry& program();

    // `builder(const Input&, const ReportContext&)` gives the report; added
    // again, a class replaces the earlier one.
    template <class Input, class Build>
    void add(const ReportKey<Input>& key, const QString& title, Build builder)
    {
        addEntry(key.reportClass(), title, typeid(Input), false,
                 [builder = std::move(builder)](const void* input, const ReportContext& context) {
                     return Runs{builder(*static_cast<const Input*>(input), context)};
                 });
    }
    // `builder(const Input&, const ReportContext&)` gives the runs.
    template <class Input, class Build>
    void addRuns(const ReportKey<Input>& key, const QString& title, Build builder)
    {
        addEntry(key.reportClass(), title, typeid(Input), true,
                 [builder = std::move(builder)](const void* input, const ReportContext& context) {
                     return Runs(builder(*static_cast<const Input*>(input), context));
                 });
    }
    bool contains(const QString& reportClass) const;
    QStringList classes() const;
    // Throws ReportError for a class never added.
    QString title(const QString& reportClass) const;

    // Throws ReportError for a class never added (and for one of runs).
    template <class Input>
    std::shared_ptr<Report> build(const ReportKey<Input>& key, const std::type_identity_t<Input>& input,
                                  const ReportContext& context = {}) const
    {
        return buildOne(key.reportClass(), typeid(Input), &input, context);
    }
    // The laid-out pages; empty when the report prints nothing.
    template <class Input>
    Document render(const ReportKey<Input>& key, const std::type_identity_t<Input>& input,
                    const ReportContext& context = {}) const
    {
        return renderOne(key.reportClass(), typeid(Input), &input, context);
    }
    // The reports of a job in sequence, one document.
    template <class Input>
    Document render(const std::vector<ReportKey<Input>>& keys, const std::type_identity_t<Input>& input,
                    const ReportContext& context = {},
                    ReportEngine::PageNumbers numbers = ReportEngine::PageNumbers::PerReport) const
    {
        std::vector<std::shared_ptr<Report>> held;
        for (const ReportKey<Input>& key : keys)
            held.push_back(build(key, input, context));
        return renderJob(held, numbers);
    }

    // Previews the report under its title when it prints anything and waits
    // until the user closes the preview (from which the user prints or
    // exports; its failures reach `messages`). Returns whether it printed.
    template <class Input>
    bool preview(const ReportKey<Input>& key, const std::type_identity_t<Input>& input, const ReportContext& context,
                 QWidget* parent, const std::function<void(const QString&)>& messages) const
    {
        Document document = render(key, input, context);
        if (document.isEmpty())
            return false;
        preview(std::move(document), title(key.reportClass()), parent, messages);
        return true;
    }
    // The same, the preview shown even when the report prints nothing (the
    // list of an empty table), under `title` when given (a list whose title
    // is the table's) or the registered one.
    template <class Input>
    void previewAlways(const ReportKey<Input>& key, const std::type_identity_t<Input>& input,
                       const ReportContext& context, QWidget* parent,
                       const std::function<void(const QString&)>& messages, const QString& title = {}) const
    {
        Document document = render(key, input, context);
        preview(std::move(document), title.isEmpty() ? this->title(key.reportClass()) : title, parent, messages);
    }
    // The one preview of any laid-out document.
    static void preview(Document document, const QString& title, QWidget* parent,
                        const std::function<void(const QString&)>& messages);
    // Prints the report straight to the printer. Throws ReportError.
    template <class Input>
    void print(const ReportKey<Input>& key, const std::type_identity_t<Input>& input, const ReportContext& context,
               QPrinter& printer) const
    {
        printDocument(render(key, input, context), printer);
    }
    // Throws ReportError.
    template <class Input>
    void exportTo(const ReportKey<Input>& key, const std::type_identity_t<Input>& input, const ReportContext& context,
                  ExportFormat format, const QString& path) const
    {
        exportDocument(render(key, input, context), format, path);
    }

private:
    using ErasedBuilder = std::function<Runs(const void* input, const ReportContext&)>;
    struct Entry {
        QString title;
        std::type_index input;
        bool runs = false;
        ErasedBuilder build;
    };
    void addEntry(const QString& reportClass, const QString& title, std::type_index input, bool runs,
                  ErasedBuilder build);
    // Throws ReportError for a class never added, or added with another input.
    const Entry& entry(const QString& reportClass, std::type_index input) const;
    const Entry& entry(const QString& reportClass) const;
    std::shared_ptr<Report> buildOne(const QString& reportClass, std::type_index inputType, const void* input,
                                     const ReportContext& context) const;
    Document renderOne(const QString& reportClass, std::type_index inputType, const void* input,
                       const ReportContext& context) const;
    static Document renderJob(const std::vector<std::shared_ptr<Report>>& held, ReportEngine::PageNumbers numbers);
    static void printDocument(const Document& document, QPrinter& printer);

    std::map<QString, Entry> m_entries;
};

} // namespace kv::report
