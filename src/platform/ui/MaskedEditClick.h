#pragma once

namespace kv::ui {

// A click in a masked edit (a date shown "__/__/____") lands where the
// pointer is, and Qt types from there: a click on the year of an empty date
// takes only the digits the year has room for and drops the rest. A click past
// the blanks still to fill therefore puts the cursor on the first of them, as
// entering the edit with Tab does, and typing fills the mask from there. A
// click among what is typed stays where it lands (one digit corrected), and a
// click that selects (a double click, a drag) keeps its selection.
//
// One filter on the application reaches every masked edit, whenever it was
// made (a grid's editor included): install() once, after the QApplication
// exists; further calls do nothing. The form base installs it.
class MaskedEditClick {
public:
    static void install();
};

} // namespace kv::ui
