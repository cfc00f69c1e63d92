// The worked example that every layer's tests check: one table, in
// worked_example.tsv, read here for the C++ tests and by the shell tests
// straight from the file.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "worked_example_data.h"

namespace kestrune::testing_data {

struct WorkedExample {
    std::string high, low, close;
    // NAME and TEXT of each level in the order of the level fields, then
    // "Status" and the status text.
    std::vector<std::pair<std::string, std::string>> shown;
};

inline WorkedExample workedExample() {
    WorkedExample example;
    std::istringstream lines(kWorkedExampleTsv);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.front() == '#') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) throw std::runtime_error("worked_example.tsv: no tab in " + line);
        std::string name = line.substr(0, tab), text = line.substr(tab + 1);
        if (name == "high") example.high = text;
        else if (name == "low") example.low = text;
        else if (name == "close") example.close = text;
        else example.shown.emplace_back(std::move(name), std::move(text));
    }
    if (example.shown.size() != 16) throw std::runtime_error("worked_example.tsv: not 15 levels and a status");
    return example;
}

}  // namespace kestrune::testing_data
