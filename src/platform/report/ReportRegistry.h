#pragma once

#include "platform/report/Document.h"
#include "platform/report/Export.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/RowSource.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

class QPrinter;
class QWidget;

namespace kv::report {

// What a report is built from: the caller's inputs, each an object of the
// report family's own type that the caller keeps alive while the report is
// built and rendered, and the row sources it prints, by name (the empty name
// for the detail's rows).
class ReportContext {
public:
    template <class T>
    ReportContext& with(const T& input)
    {
        m_inputs[std::type_index(typeid(T))] = &input;
        return *this;
    }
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

    // Throws ReportError when the caller gave no input of that type.
    template <class T>
    const T& input() const
    {
        const auto it = m_inputs.find(std::type_index(typeid(T)));
        if (it == m_inputs.end())
            throw ReportError(QStringLiteral("O relatório não recebeu os dados de que precisa."));
        return *static_cast<const T*>(it->second);
    }
    template <class T>
    const T* inputIfAny() const
    {
        const auto it = m_inputs.find(std::type_index(typeid(T)));
        return it == m_inputs.end() ? nullptr : static_cast<const T*>(it->second);
    }
    // Throws ReportError when the caller gave no rows of that name.
    RowSource& rows(const QString& name = {}) const;
    // Empty when the caller gave none.
    QString text(const QString& name) const;

private:
    std::map<std::type_index, const void*> m_inputs;
    std::map<QString, RowSource*> m_rows;
    std::map<QString, QString> m_texts;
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
// function building the report from a context. A built report is held with
// whatever it prints from (a builder returns a pointer sharing the ownership
// of the object holding the report and its row sources). Menus, forms and
// tests ask the registry for a report by class and render, preview, print
// or export it; the one `PreviewWindow` shows it.
class ReportRegistry {
public:
    using Builder = std::function<std::shared_ptr<Report>(const ReportContext&)>;
    // A report run once per document of its input (a copy, an order), each
    // run numbering its pages from 1.
    using Runs = std::vector<std::shared_ptr<Report>>;
    using RunsBuilder = std::function<Runs(const ReportContext&)>;

    // The registry of the running program; the subsystems add their reports
    // to it when they register their forms. A builder captures nothing of a
    // session: everything it needs comes with the context.
    static ReportRegistry& program();

    void add(const QString& reportClass, const QString& title, Builder build); // replaces an earlier one
    void addRuns(const QString& reportClass, const QString& title, RunsBuilder build);
    bool contains(const QString& reportClass) const;
    QStringList classes() const;
    // Throws ReportError for a class never added.
    QString title(const QString& reportClass) const;

    // Throws ReportError for a class never added (and `build` for one of runs).
    std::shared_ptr<Report> build(const QString& reportClass, const ReportContext& context) const;
    // The laid-out pages; empty when the report prints nothing.
    Document render(const QString& reportClass, const ReportContext& context) const;
    // The reports of a job in sequence, one document.
    Document render(const QStringList& reportClasses, const ReportContext& context,
                    ReportEngine::PageNumbers numbers = ReportEngine::PageNumbers::PerReport) const;

    // Previews the report under its title when it prints anything and waits
    // until the user closes the preview (from which the user prints or
    // exports; its failures reach `messages`). Returns whether it printed.
    bool preview(const QString& reportClass, const ReportContext& context, QWidget* parent,
                 const std::function<void(const QString&)>& messages) const;
    // The same, the preview shown even when the report prints nothing (the
    // list of an empty table), under `title` when given (a list whose title
    // is the table's) or the registered one.
    void previewAlways(const QString& reportClass, const ReportContext& context, QWidget* parent,
                       const std::function<void(const QString&)>& messages, const QString& title = {}) const;
    // The one preview of any laid-out document.
    static void preview(Document document, const QString& title, QWidget* parent,
                        const std::function<void(const QString&)>& messages);
    // Prints the report straight to the printer. Throws ReportError.
    void print(const QString& reportClass, const ReportContext& context, QPrinter& printer) const;
    // Throws ReportError.
    void exportTo(const QString& reportClass, const ReportContext& context, ExportFormat format,
                  const QString& path) const;

private:
    struct Entry {
        QString title;
        RunsBuilder build;
        bool runs = false;
    };
    const Entry& entry(const QString& reportClass) const;

    std::map<QString, Entry> m_entries;
};

} // namespace kv::report
