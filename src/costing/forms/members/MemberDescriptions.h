#pragma once

#include "costing/forms/ArticleLink.h"
#include "shell/tableforms/TableDescription.h"

namespace kv::costing {

// The costing tables of boards and papers, the materials priced per square
// metre besides the inks, glues, finishes and cutting operations, as
// members of the described table form.

kv::tableforms::TableDescription boardsMember(); // TORCF001, PAPEIS
kv::tableforms::TableDescription varnishesMember(); // TORCF003, VERNIZES
kv::tableforms::TableDescription gluesMember(); // TORCF004, COLAS
kv::tableforms::TableDescription laminatingFilmMember(); // TORCF005, FILMEPLAS
kv::tableforms::TableDescription windowPvcMember(); // TORCF006, PVC
kv::tableforms::TableDescription finishesMember(); // TORCF007, ACABAMENTO
kv::tableforms::TableDescription cuttingOperationsMember(); // TORCF008, OPERCORTE

// The stock articles the boards' and the glues' rows name, and what a new row takes from its article.
ArticleLinkSpec boardArticles();
ArticleLinkSpec glueArticles();

} // namespace kv::costing
