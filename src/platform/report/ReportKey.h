#pragma once

#include <QString>
#include <utility>

namespace kv::report {

// A report class ("TORCFPR031A") and the type of the input its builder
// takes: the registry builds, renders, previews, prints and exports a report
// only with an input of that type, so a caller that forgets it, or hands
// another, does not compile. A report family declares its keys beside its
// builder; a family registered under several classes (the internal quote's
// pages of each form) makes its keys from the class.
template <class Input>
class ReportKey {
public:
    explicit ReportKey(QString reportClass) : m_class(std::move(reportClass)) {}
    const QString& reportClass() const { return m_class; }

private:
    QString m_class;
};

// The input of a report built from its rows alone (a table's list).
struct NoInput {};

} // namespace kv::report
