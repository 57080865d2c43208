// Probe call for what the pet pickers offer, with each pet's place in the
// built-in catalogue.
#include "ProbeRegistry.h"

#include "Pet/PetAppearance.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

const Registrar registrar{{
    {u"PetAppearance.availableCasePositions"_s,
     u"The pickers' pets in display order, each with its position in the built-in catalogue (1 to 48)"_s, u"{}"_s,
     [](const QJsonObject &) -> QJsonValue {
         const QList<PetAppearance> &catalogue = PetAppearance::allCases();
         QJsonArray out;
         for (const PetAppearance &pet : PetAppearance::availableCases())
             out.append(QJsonObject{{u"id"_s, pet.rawValue()}, {u"position"_s, catalogue.indexOf(pet) + 1}});
         return out;
     }},
}};

} // namespace
