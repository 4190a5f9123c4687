#pragma once

#include "data/readinessoptions.h"

namespace cmcheck {

class PictureListModel;
class SizeListModel;

// Writes into column 10 of every picture the name of the standard size whose width and height
// texts equal the picture's centimetre texts (columns 3 and 4), exactly and one way: width with
// width, height with height. The last matching size in list order wins. Column 10 is not emptied
// first, so a name from an earlier check stays when nothing matches now; afterwards every
// column 10 still empty reads "未设置此尺寸".
void matchStandardSizes(PictureListModel& pictures, const SizeListModel& sizes);

// The same check with the matching options: exactly the check above when they ask for exact
// matching; otherwise each picture gets the size nearestSize finds (see readiness.h).
void matchStandardSizes(
    PictureListModel& pictures, const SizeListModel& sizes, const ReadinessOptions& options);

} // namespace cmcheck
