#include "platform/report/ReportRegistry.h"

#include "platform/report/PreviewWindow.h"

namespace kv::report {

RowSource& ReportContext::rows(const QString& name) const
{
    const auto it = m_rows.find(name);
    if (it == m_rows.end() || !it->second)
        throw ReportError(QStringLiteral("O relatório não recebeu as linhas de que precisa."));
    return *it->second;
}

QString ReportContext::text(const QString& name) const
{
    const auto it = m_texts.find(name);
    return it == m_texts.end() ? QString() : it->second;
}

ReportRegistry& ReportRegistry::program()
{
    static ReportRegistry registry;
    return registry;
}

void ReportRegistry::add(const QString& reportClass, const QString& title, Builder build)
{
    m_entries[reportClass] =
        Entry{title, [build = std::move(build)](const ReportContext& context) { return Runs{build(context)}; }, false};
}

void ReportRegistry::addRuns(const QString& reportClass, const QString& title, RunsBuilder build)
{
    m_entries[reportClass] = Entry{title, std::move(build), true};
}

bool ReportRegistry::contains(const QString& reportClass) const { return m_entries.count(reportClass) > 0; }

QStringList ReportRegistry::classes() const
{
    QStringList names;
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

QString ReportRegistry::title(const QString& reportClass) const { return entry(reportClass).title; }

std::shared_ptr<Report> ReportRegistry::build(const QString& reportClass, const ReportContext& context) const
{
    const Entry& found = entry(reportClass);
    if (found.runs)
        throw ReportError(QStringLiteral("O relatório %1 imprime um documento de cada vez.").arg(reportClass));
    return found.build(context).front();
}

Document ReportRegistry::render(const QString& reportClass, const ReportContext& context) const
{
    const Entry& found = entry(reportClass);
    const Runs runs = found.build(context);
    if (!found.runs)
        return ReportEngine::render(*runs.front());
    std::vector<Report*> job;
    for (const auto& run : runs)
        job.push_back(run.get());
    return ReportEngine::render(job, ReportEngine::PageNumbers::PerReport);
}

Document ReportRegistry::render(const QStringList& reportClasses, const ReportContext& context,
                                ReportEngine::PageNumbers numbers) const
{
    std::vector<std::shared_ptr<Report>> held;
    std::vector<Report*> job;
    for (const QString& reportClass : reportClasses) {
        held.push_back(build(reportClass, context));
        job.push_back(held.back().get());
    }
    return ReportEngine::render(job, numbers);
}

bool ReportRegistry::preview(const QString& reportClass, const ReportContext& context, QWidget* parent,
                             const std::function<void(const QString&)>& messages) const
{
    Document document = render(reportClass, context);
    if (document.isEmpty())
        return false;
    preview(std::move(document), title(reportClass), parent, messages);
    return true;
}

void ReportRegistry::previewAlways(const QString& reportClass, const ReportContext& context, QWidget* parent,
                                   const std::function<void(const QString&)>& messages, const QString& title) const
{
    preview(render(reportClass, context), title.isEmpty() ? this->title(reportClass) : title, parent, messages);
}

void ReportRegistry::preview(Document document, const QString& title, QWidget* parent,
                             const std::function<void(const QString&)>& messages)
{
    PreviewWindow window(std::move(document), parent);
    window.setWindowTitle(title);
    if (messages)
        window.setMessageHandler(messages);
    window.exec();
}

void ReportRegistry::print(const QString& reportClass, const ReportContext& context, QPrinter& printer) const
{
    PreviewWindow::printDocument(render(reportClass, context), printer);
}

void ReportRegistry::exportTo(const QString& reportClass, const ReportContext& context, ExportFormat format,
                              const QString& path) const
{
    exportDocument(render(reportClass, context), format, path);
}

} // namespace kv::report
