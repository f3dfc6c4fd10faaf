#pragma once

#include <QString>
#include <functional>

class QObject;

namespace kv::db {
class Dataset;
}

namespace kv::ui {

// How a form shows a field: in a bound field beside its caption, or as a
// grid column under its title.
enum class ShownAs { Field, Column };

// A field of `dataset` that `shownBy` shows the user under `caption`, asked
// each time it is wanted (a caption may follow the form's layout or what is
// typed beside it). Until withdrawn, or `shownBy` is gone, whatever names
// the field by the dataset's display label (a conflict's message, a value
// refused, a column without a title) reads this caption where the dataset
// gives the field no label of its own, and never the column's name the user
// does not see. A bound field's caption comes before a column's title, and
// among each the latest shown; an empty caption passes to the next, and the
// field's name stands where none names it.
void showField(kv::db::Dataset& dataset, const QString& field, ShownAs as, const QObject* shownBy,
               std::function<QString()> caption);
// Every field `shownBy` showed over `dataset` (null: nothing).
void withdrawFields(kv::db::Dataset* dataset, const QObject* shownBy);

} // namespace kv::ui
