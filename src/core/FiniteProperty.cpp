/*
 * Lets a number from an XML property through only when it is finite.
 */
#include "core/FiniteProperty.h"

#include <cmath>
#include <sstream>

#include "core/XmlProperties.h"

namespace Orvane {

bool ReadFiniteFloat(const rapidxml::xml_node<>* property, const std::string& who, float& field) {
    const float value = ReadFloat(property);
    // NaN is refused like infinity; field is untouched then, so the report can print the value
    // kept.
    if (std::isfinite(value)) {
        field = value;
        return true;
    }
    std::ostringstream what;
    what << '"' << ReadText(property) << "\" is too large for a float; " << who << " keeps "
         << field;
    ReportProperty(property, what.str());
    return false;
}

}  // namespace Orvane
