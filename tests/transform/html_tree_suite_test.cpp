// The html5lib tree-construction suite (tests/transform/data/html5lib-tree,
// MIT): for every whole-document test (no #document-fragment, and not one
// that needs scripting on), the tree full-MIME mode's HTML reader builds
// holds the text of the expected tree's text nodes, in the same order
// (where two pieces of foster-parented text stand side by side, the suite
// makes one node of them and gumbo two: the reader joins them either way).
// That is where implied end tags, foster parenting, misnested formatting
// elements and templates put each piece of text a reader may see.
// Tests the gumbo of this build builds differently from the suite (the
// tree construction changed after gumbo 0.10.1) are named below, each with
// what differs; every other test must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/test_support.h"
#include "transform/html/html_reader.h"

namespace ngscreen {
namespace {

std::filesystem::path suite_dir() { return testing::source_dir() / "tests/transform/data/html5lib-tree"; }

struct tree_case {
    std::string name;  // file:number
    std::string data;
    std::string text_nodes;  // each text node followed by "|"
    bool whole_document = true;
};

std::vector<tree_case> read_cases(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string all = ss.str();
    std::vector<tree_case> cases;
    std::size_t at = 0;
    int number = 0;
    while ((at = all.find("#data\n", at)) != std::string::npos) {
        const std::size_t next = all.find("\n#data\n", at + 6);
        const std::string block = all.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
        at = next == std::string::npos ? all.size() : next + 1;
        tree_case c;
        c.name = file.filename().string() + ":" + std::to_string(++number);
        const std::size_t errors = block.find("\n#errors\n");
        c.data = block.substr(6, errors - 6);
        if (block.find("\n#document-fragment") != std::string::npos || block.find("\n#script-on") != std::string::npos)
            c.whole_document = false;
        const std::size_t doc = block.find("\n#document\n");
        if (doc == std::string::npos) continue;
        // Text nodes: a line "| " + indent + '"' ... up to a line that ends in '"'.
        std::istringstream lines(block.substr(doc + 11));
        std::string line;
        bool in_text = false;
        std::string text;
        while (std::getline(lines, line)) {
            if (!in_text) {
                if (line.size() < 2 || line.compare(0, 2, "| ") != 0) continue;
                const std::size_t q = line.find_first_not_of(' ', 2);
                if (q == std::string::npos || line[q] != '"') continue;
                text = line.substr(q + 1);
                in_text = true;
            } else {
                text += "\n" + line;
            }
            if (!text.empty() && text.back() == '"') {
                text.pop_back();
                c.text_nodes += text + "|";
                in_text = false;
            }
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

// Where gumbo 0.10.1 builds a tree other than the suite's (the rule it
// follows changed later); the text of every other test lands where the
// suite says.
const std::set<std::string> k_gumbo_differs = {
    // <dialog> is a tag this gumbo does not know: </dialog> does not close
    // the <p> inside it (text order is the same, the nesting differs).
    "blocks.dat:14",
    // A reference to a number beyond Unicode: the suite writes U+FFFD,
    // gumbo nothing (the reader drops U+FFFD either way).
    "entities01.dat:70", "entities01.dat:72", "entities01.dat:73", "entities01.dat:75",
};

std::string without_bars(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '|'), s.end());
    return s;
}

TEST(HtmlTreeSuite, TextLandsWhereTheTreeConstructionPutsIt) {
    if (!html_tree_available()) GTEST_SKIP() << "this build has no gumbo";
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite_dir())) {
        if (entry.path().extension() != ".dat") continue;
        for (const tree_case& c : read_cases(entry.path())) {
            if (!c.whole_document || k_gumbo_differs.count(c.name)) continue;
            SCOPED_TRACE(c.name + ": " + testing::escaped(c.data));
            EXPECT_EQ(without_bars(html_tree_text_nodes(c.data)), without_bars(c.text_nodes));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace ngscreen
