// encoding_labels.h — every label of the WHATWG Encoding Standard's
// encodings.json, the file kept beside the charset generator
// (tools/gen/whatwg-encoding/).
// In: nothing (the file under the source folder). Out: one row a label, with
//   its encoding's name, in the file's order. Bad input: a missing or broken
//   file throws std::runtime_error. Cost: the file read and parsed once a call.
#pragma once

#include <string>
#include <vector>

namespace ngscreen::testing {

struct encoding_label {
    std::string label, encoding;
};

std::vector<encoding_label> standard_encoding_labels();

}  // namespace ngscreen::testing
