/*
 * Answers the logged-in user's rights questions from an already open rights dataset. lookup finds
 * the row matching program, chapter, application, user and company and copies its six flags.
 * readForm, sideDoorVisible, allowed and menuRights all start from lookup and turn those flags
 * into what a form or menu shows.
 */
#include "shell/AccessRights.h"

namespace kv::shell {
namespace {

// Button decisions compare flags only with these two texts, so any other value, an empty one
// included, is neither a yes nor a refusal.
const QString Yes = QStringLiteral("S");
const QString No = QStringLiteral("N");

} // namespace

AccessRights::AccessRights(db::Dataset& rightsRows, const LoginState& state) : m_rows(rightsRows), m_state(state) {}

Rights AccessRights::lookup(const QString& application, const QString& chapter, const QString& program)
{
    // The defaults (found false, every flag "N") are what a closed dataset or an unmatched key
    // returns.
    Rights rights;
    if (!m_rows.isOpen())
        return rights;
    // Exact comparison: a locate without options respects letter case. The
    // program first: it tells most rows apart at once, where the user's
    // application, user and company match nearly every row (the menu's
    // rights look up about a hundred programs at every login).
    rights.found = m_rows.locate({QStringLiteral("PROGRAMA"), QStringLiteral("CAPITULO"), QStringLiteral("APLICACAO"),
                                  QStringLiteral("UTIL"), QStringLiteral("EMPNRO")},
                                 {program, chapter, application, m_state.WUtil, m_state.WEmpNro});
    if (!rights.found)
        return rights;
    // The flags are read through value right after the locate, from the row it matched.
    auto flag = [this](const char* column) { return m_rows.value(QString::fromLatin1(column)).toString(); };
    rights.ACEDER = flag("ACEDER");
    rights.INSERIR = flag("INSERIR");
    rights.ELIMINAR = flag("ELIMINAR");
    rights.IMPORTAR = flag("IMPORTAR");
    rights.IMPRIMIR = flag("IMPRIMIR");
    rights.SCANNER = flag("SCANNER");
    return rights;
}

FormRights AccessRights::readForm(RightsVariant variant, const QString& application, const QString& chapter,
                                  const QString& program)
{
    const Rights row = lookup(application, chapter, program);
    FormRights form;
    form.rights.found = row.found;
    // Each case falls into the later ones and picks up their flags too: R1 and R2 copy IMPORTAR,
    // INSERIR, ELIMINAR, ACEDER and IMPRIMIR, R3 leaves out IMPORTAR, R4 and R6 copy only ACEDER
    // and IMPRIMIR, and R5 copies none.
    switch (variant) {
    case RightsVariant::R1:
    case RightsVariant::R2: form.rights.IMPORTAR = row.IMPORTAR; [[fallthrough]];
    case RightsVariant::R3:
        form.rights.INSERIR = row.INSERIR;
        form.rights.ELIMINAR = row.ELIMINAR;
        [[fallthrough]];
    case RightsVariant::R4:
    case RightsVariant::R6:
        form.rights.ACEDER = row.ACEDER;
        form.rights.IMPRIMIR = row.IMPRIMIR;
        break;
    case RightsVariant::R5: break;
    }
    if (variant == RightsVariant::R2 && !row.found)
        form.message = QStringLiteral("INVALID KEY");
    if (variant == RightsVariant::R5 && !row.found) {
        form.beep = true;
        form.message = QStringLiteral("Não pode aceder a este Programa");
        form.closeForm = true;
    }
    // Flags the variant skipped stay "N", so an R4 form never shows insert or delete, whatever its
    // row holds.
    const bool mayInsert = form.rights.INSERIR == Yes;
    form.showInserir = form.showCancelar = form.enableFields = mayInsert;
    form.showDelete = form.rights.ELIMINAR == Yes;
    form.showPrint = form.rights.IMPRIMIR == Yes;
    return form;
}

bool AccessRights::sideDoorVisible(const QString& application, const QString& chapter, const QString& program,
                                   bool hideWhenRefused)
{
    const Rights row = lookup(application, chapter, program);
    // A found row with ACEDER "S" or empty is shown; with hideWhenRefused false, a found row is
    // enough.
    return row.found && !(hideWhenRefused && row.ACEDER == No);
}

bool AccessRights::allowed(const QString& chapter, const QString& program)
{
    // A row with any ACEDER but "N", even an empty one, lets the user in.
    return sideDoorVisible(m_state.WAplicacao, chapter, program);
}

MenuRights AccessRights::menuRights() { return menuRights(MainMenu::menus()); }

MenuRights AccessRights::menuRights(const std::vector<MainMenu::Menu>& menus)
{
    MenuRights menu;
    for (const MainMenu::Menu& m : menus) {
        for (const MenuFunction* f : m.allFunctions()) {
            const MenuAccess& access = f->access;
            // Open entries with no condition are not put in the map, so isEnabled keeps them
            // enabled.
            if (access.kind == MenuAccess::Kind::Open && !access.condition)
                continue;
            bool on = false;
            switch (access.kind) {
            case MenuAccess::Kind::Undeclared: on = false; break;
            case MenuAccess::Kind::Row: on = allowed(access.chapter, access.program); break;
            case MenuAccess::Kind::Open: on = true; break;
            }
            // The && short-circuits, so the condition runs only for entries already on and can
            // only turn them off.
            if (access.condition)
                on = on && access.condition(m_state);
            menu.enabled[f->item] = on;
            // The toolbar button always takes its menu entry's state.
            if (!f->button.isEmpty())
                menu.enabled[f->button] = on;
        }
    }
    return menu;
}

} // namespace kv::shell
