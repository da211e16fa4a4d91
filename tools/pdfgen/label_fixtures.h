// Documents whose pages carry labels (/PageLabels): every numbering style,
// prefixes, start values, and trees that cannot be read as labels.
#pragma once

#include <string>
#include <vector>

#include "fixtures.h"

namespace sheafpdfgen {

// "page-labels": 16 pages labelled i ii iii IV V 6 7 8 9 10 A-1 A-2 Z AA a
// Index (roman lower and upper, decimal from a start value, a prefix,
// letters past Z, a prefix alone), in a number tree with /Kids; one
// bookmark on the first page of each range.
const std::vector<std::string>& PageLabelsOfFixture();

// The label fixtures, as the generator's registry lists them.
std::vector<Fixture> LabelFixtures();

}  // namespace sheafpdfgen
