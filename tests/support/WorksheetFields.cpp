/*
 * Holds the demo quote's production-page values in a function-local static, built on the first
 * call and shared by every later caller. The pairs keep the order the form asks its fields in.
 */
#include "support/WorksheetFields.h"

namespace kv::test {

const FieldValues& demoProductionPage()
{
    static const FieldValues fields = {
        {"Edit_UndPlano", "4"},    {"Edit_Comprim1", "100"}, {"Edit_Largura1", "70"},   {"Edit_Comprim2", ""},
        {"Edit_Largura2", ""},     {"Edit_PesoJanelas", ""}, {"Edit_Cartolina", "6"},   {"Edit_MicroCanal", ""},
        {"Edit_Placa", ""},        {"Edit_NroCores", "4"},   {"Edit_SuperfImpr", "60"}, {"Edit_Relevo", "N"},
        {"Edit_AcabNormal", "S"},  {"Edit_PrdHoraCv", "1"},  {"Edit_AcertoCv", "1"},    {"Edit_PrdHoraImp", "1"},
        {"Edit_AcertoImp", "1"},   {"Edit_PrdHoraCol", "1"}, {"Edit_AcertoCol", "1"},   {"Edit_PrdHoraC_Col", "1"},
        {"Edit_AcertoC_Col", "1"}, {"Edit_C_ColTipo", "1"}};
    return fields;
}

} // namespace kv::test
