/*
 * Implements the registry's lookups and the non-template paths that the header's typed calls lead
 * into. Each typed call passes its input as a pointer plus a type_index. entry() checks that the
 * class exists and was added with that input type, and the stored builder casts the pointer back
 * and returns Runs. buildOne refuses an entry added through addRuns, while renderOne lays all of
 * its runs out as one document numbered per report. Previewing and printing are handed to
 * PreviewWindow.
 */
#include "platform/report/ReportRegistry.h"

#include "platform/report/PreviewWindow.h"

namespace kv::report {

RowSource& ReportContext::rows(const QString& name) const
{
    // A name given no rows and a name whose stored pointer is null both end in the same
    // ReportError.
    const auto it = m_rows.find(name);
    if (it == m_rows.end() || !it->second)
        throw ReportError(QStringLiteral("O relatório não recebeu as linhas de que precisa."));
    return *it->second;
}

QString ReportContext::text(const QString& name) const
{
    const auto it = m_texts.find(name);
    // A text never set reads as an empty QString rather than throwing, unlike rows().
    return it == m_texts.end() ? QString() : it->second;
}

ReportRegistry& ReportRegistry::program()
{
    // A function-local static, built on the first call and shared by every later caller.
    static ReportRegistry registry;
    return registry;
}

void ReportRegistry::addEntry(const QString& reportClass, const QString& title, std::type_index input, bool runs,
                              ErasedBuilder build)
{
    // insert_or_assign makes a second add under the same class replace the title, input type, runs
    // flag and builder together.
    m_entries.insert_or_assign(reportClass, Entry{title, input, runs, std::move(build)});
}

bool ReportRegistry::contains(const QString& reportClass) const { return m_entries.count(reportClass) > 0; }

QStringList ReportRegistry::classes() const
{
    QStringList names;
    // The list follows the map's order, so classes come back sorted by QString comparison, not in
    // the order they were added.
    for (const auto& [name, entry] : m_entries)
        names << name;
    return names;
}

const ReportRegistry::Entry& ReportRegistry::entry(const QString& reportClass) const
{
    const auto it = m_entries.find(reportClass);
    if (it == m_entries.end())
        throw ReportError(QStringLiteral("O relatório %1 não existe neste programa.").arg(reportClass));
    return it->second;
}

const ReportRegistry::Entry& ReportRegistry::entry(const QString& reportClass, std::type_index input) const
{
    // Existence is checked first, so an unknown class reports that it does not exist rather than
    // that its input is wrong.
    const Entry& found = entry(reportClass);
    // Only a key made by hand under another family's class gets here.
    if (found.input != input)
        throw ReportError(QStringLiteral("O relatório %1 não recebeu os dados de que precisa.").arg(reportClass));
    return found;
}

QString ReportRegistry::title(const QString& reportClass) const { return entry(reportClass).title; }

std::shared_ptr<Report> ReportRegistry::buildOne(const QString& reportClass, std::type_index inputType,
                                                 const void* input, const ReportContext& context) const
{
    const Entry& found = entry(reportClass, inputType);
    if (found.runs)
        throw ReportError(QStringLiteral("O relatório %1 imprime um documento de cada vez.").arg(reportClass));
    // add() wraps the builder's single report in a Runs of one, so front() is that report.
    return found.build(input, context).front();
}

Document ReportRegistry::renderOne(const QString& reportClass, std::type_index inputType, const void* input,
                                   const ReportContext& context) const
{
    const Entry& found = entry(reportClass, inputType);
    const Runs runs = found.build(input, context);
    // An entry from add() renders its one report alone; an entry from addRuns renders all its runs
    // as one job, each run numbering its pages from 1.
    if (!found.runs)
        return ReportEngine::render(*runs.front());
    return renderJob(runs, ReportEngine::PageNumbers::PerReport);
}

Document ReportRegistry::renderJob(const std::vector<std::shared_ptr<Report>>& held, ReportEngine::PageNumbers numbers)
{
    std::vector<Report*> job;
    // The engine takes raw pointers; `held` keeps every report and its rows alive until render
    // returns.
    for (const auto& report : held)
        job.push_back(report.get());
    return ReportEngine::render(job, numbers);
}

void ReportRegistry::preview(Document document, const QString& title, QWidget* parent,
                             const std::function<void(const QString&)>& messages)
{
    // The document is moved into the window, and exec() blocks until the user closes it.
    PreviewWindow window(std::move(document), parent);
    window.setWindowTitle(title);
    if (messages)
        window.setMessageHandler(messages);
    window.exec();
}

void ReportRegistry::printDocument(const Document& document, QPrinter& printer)
{
    PreviewWindow::printDocument(document, printer);
}

} // namespace kv::report
