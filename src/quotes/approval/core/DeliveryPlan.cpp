/*
 * Spreads an approved quantity over the five delivery fields of an order. The object holds the
 * approved total and each field's quantity. enterQuantity tries a typed value, works out the
 * remainder by exact subtraction and puts the old value back when it refuses the value. check is
 * static and repeats the rules on the fields as they stand at the save, whatever state an object
 * holds.
 */
#include "quotes/approval/core/DeliveryPlan.h"

#include "calculation/Amounts.h"

#include "platform/text/NumberText.h"

namespace kv::quotes::approval {

namespace {

QString aboveApprovedMessage(int index)
{
    return index == 0 ? QStringLiteral("Não pode inserir uma Qtd. Superior à aprovada !!!")
                      : QStringLiteral("NÃO PODE INSERIR UMA QTD.SUPERIOR À APROVADA!!!");
}

const QString EnterQuantity = QStringLiteral("Insira a Quantidade");

} // namespace

double fieldNumber(const QString& text) { return kv::text::parseNumber(text).value_or(0.0); }

void DeliveryPlan::setApproved(double quantity) { m_approved = quantity; }

// Approved minus each field in turn: 1000 with 400 and 300 typed gives 300. It goes negative once
// the fields add up to more than the approved quantity.
double DeliveryPlan::remaining() const
{
    double rest = m_approved;
    for (const double q : m_quantities)
        rest = calculation::subtractExact(rest, q);
    return rest;
}

DeliveryPlan::Step DeliveryPlan::enterQuantity(int index, const QString& text)
{
    Step step;
    const double value = fieldNumber(text);
    if (value <= 0) {
        step.message = EnterQuantity;
        return step;
    }
    // index must be 0 to 4. The value is stored first so that remaining() counts it, and both
    // refusals below put the previous value back.
    const auto at = static_cast<std::size_t>(index);
    const double before = m_quantities[at];
    m_quantities[at] = value;
    const double rest = remaining();
    if (rest < 0) {
        m_quantities[at] = before;
        step.message = aboveApprovedMessage(index);
        return step;
    }
    // The last field may not leave a remainder. With 1000 approved and 200 in each of the first
    // four fields, typing 100 in the fifth leaves 100, so it is refused.
    if (rest > 0 && index == kDeliveries - 1) {
        m_quantities[at] = before;
        step.message = QStringLiteral("SÓ DISPÕE DE 5 LINHAS DE ENCOMENDA !!!");
        return step;
    }
    step.accepted = true;
    if (rest > 0)
        step.proposeNext = rest;
    else
        step.complete = true;
    return step;
}

double DeliveryPlan::takeOrderDate()
{
    // With the later deliveries emptied, all that remains is the first one's.
    m_quantities = {};
    m_quantities[0] = m_approved;
    return m_approved;
}

void DeliveryPlan::clear() { m_quantities = {}; }

QString DeliveryPlan::invalidDateMessage(int index)
{
    return index == kDeliveries - 1 ? QStringLiteral("Data Inválida !!!") : QStringLiteral("DATA INVÁLIDA!!!");
}

std::optional<DeliveryPlan::Refusal> DeliveryPlan::check(const Deliveries& deliveries, double approved)
{
    double total = 0;
    for (int i = 0; i < kDeliveries; ++i) {
        const Delivery& d = deliveries[static_cast<std::size_t>(i)];
        // A later delivery with neither a date nor a quantity is unused and skipped; the first is
        // always checked. The total is compared after each addition, so the refusal names the
        // first delivery that goes over.
        if (i > 0 && !d.date && d.quantity == 0)
            continue;
        if (!d.date || !d.date->isValid())
            return Refusal{i, true, invalidDateMessage(i)};
        if (d.quantity <= 0)
            return Refusal{i, false, EnterQuantity};
        total = calculation::addExact(total, d.quantity);
        if (total > approved)
            return Refusal{i, false, aboveApprovedMessage(i)};
    }
    return std::nullopt;
}

} // namespace kv::quotes::approval
