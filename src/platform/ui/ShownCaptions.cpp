#include "platform/ui/ShownCaptions.h"

#include "platform/db/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QScopeGuard>

#include <vector>

namespace kv::ui {

namespace {

const QString RegistryName = QStringLiteral("kvShownCaptions");

// The captions the forms show a dataset's fields under, kept with the
// dataset and gone with it.
class ShownCaptions : public QObject {
public:
    explicit ShownCaptions(kv::db::Dataset& dataset) : QObject(&dataset)
    {
        setObjectName(RegistryName);
        dataset.setCaptionSource([this](const QString& field) { return caption(field); });
    }

    void add(const QString& field, ShownAs as, const QObject* by, std::function<QString()> caption)
    {
        forgetGone();
        m_shown.push_back({field, as, QPointer<QObject>(const_cast<QObject*>(by)), std::move(caption)});
    }

    void withdraw(const QObject* by)
    {
        std::erase_if(m_shown, [by](const Shown& shown) { return shown.by == by; });
        forgetGone();
    }

private:
    struct Shown {
        QString field;
        ShownAs as;
        QPointer<QObject> by;
        std::function<QString()> caption;
    };

    void forgetGone()
    {
        std::erase_if(m_shown, [](const Shown& shown) { return shown.by.isNull(); });
    }

    QString caption(const QString& field)
    {
        // A caption that asks the dataset for a label again finds none
        // rather than asking itself for ever.
        if (m_asking)
            return {};
        m_asking = true;
        const auto asked = qScopeGuard([this] { m_asking = false; });
        QString found;
        for (ShownAs as : {ShownAs::Field, ShownAs::Column}) {
            for (auto it = m_shown.rbegin(); it != m_shown.rend() && found.isEmpty(); ++it)
                if (it->as == as && it->by && it->caption && it->field.compare(field, Qt::CaseInsensitive) == 0)
                    found = it->caption().simplified();
            if (!found.isEmpty())
                break;
        }
        return found;
    }

    std::vector<Shown> m_shown;
    bool m_asking = false;
};

ShownCaptions* registryOf(kv::db::Dataset& dataset, bool create)
{
    // Only this unit makes a child of that name.
    if (auto* found = dataset.findChild<QObject*>(RegistryName, Qt::FindDirectChildrenOnly))
        return static_cast<ShownCaptions*>(found);
    return create ? new ShownCaptions(dataset) : nullptr;
}

} // namespace

void showField(kv::db::Dataset& dataset, const QString& field, ShownAs as, const QObject* shownBy,
               std::function<QString()> caption)
{
    if (field.isEmpty() || !shownBy || !caption)
        return;
    registryOf(dataset, true)->add(field, as, shownBy, std::move(caption));
}

void withdrawFields(kv::db::Dataset* dataset, const QObject* shownBy)
{
    if (!dataset)
        return;
    if (ShownCaptions* registry = registryOf(*dataset, false))
        registry->withdraw(shownBy);
}

} // namespace kv::ui
