// json_reader.h — a small JSON reader for the test data the suites read
// (the html5lib tokenizer tests): objects, arrays, strings with every
// escape, numbers, true, false and null.
// In: the whole text of a JSON document. Out: its value; strings as UTF-8
//   (a lone surrogate escape is written as its three-byte form, so that a
//   test can see and skip it). Bad input: std::runtime_error naming the
//   offset. Cost: one pass, recursive over nesting (test data only).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ngscreen::testing {

struct json_value {
    enum class type { null, boolean, number, string, array, object };
    type kind = type::null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<json_value> array;
    std::map<std::string, json_value> object;

    // The member `key` of an object, or nullptr (also when not an object).
    const json_value* find(const std::string& key) const;
};

json_value parse_json(std::string_view text);

}  // namespace ngscreen::testing
