#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kv::shell {
class Session;
}
namespace kv::ui {
class FormRegistry;
}

namespace kv::customers {

struct ArticleSessionState;

// What the caller gives the article form it opens: the price the new article
// is proposed at (the approved price of the quote being approved).
struct ArticleRequest {
    double approvedPrice = 0.0;
};

// Opens the article form `TORCF032ART` modally and returns the code of the
// article it stored; nothing when it was closed without storing one.
using ArticleOpener = std::function<std::optional<QString>(const ArticleRequest& request, QWidget* parent)>;

// The opener of a session: the form takes the session's login state, data
// modules and installation, opens its side doors from `forms` and keeps the
// article forms' `state` from one opening to the next.
ArticleOpener articleOpener(kv::shell::Session& session, const kv::ui::FormRegistry& forms,
                            std::shared_ptr<ArticleSessionState> state);

} // namespace kv::customers
