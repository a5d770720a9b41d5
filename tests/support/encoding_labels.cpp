// encoding_labels.cpp — encodings.json read with the tests' JSON reader:
// an array of groups, each with "encodings", each of those a "name" and its
// "labels".
#include "support/encoding_labels.h"

#include <stdexcept>

#include "support/json_reader.h"
#include "support/test_support.h"

namespace ngscreen::testing {

std::vector<encoding_label> standard_encoding_labels() {
    const json_value doc =
        parse_json(read_file(source_dir() / "tools" / "gen" / "whatwg-encoding" / "encodings.json"));
    if (doc.kind != json_value::type::array) throw std::runtime_error("encodings.json: not an array");
    std::vector<encoding_label> rows;
    for (const json_value& group : doc.array) {
        const json_value* encodings = group.find("encodings");
        if (encodings == nullptr) continue;
        for (const json_value& e : encodings->array) {
            const json_value* name = e.find("name");
            const json_value* labels = e.find("labels");
            if (name == nullptr || labels == nullptr)
                throw std::runtime_error("encodings.json: an encoding without name or labels");
            for (const json_value& l : labels->array) rows.push_back({l.string, name->string});
        }
    }
    return rows;
}

}  // namespace ngscreen::testing
