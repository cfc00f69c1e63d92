// The compiled half of the Python module kestrune: the reckoning over
// numpy columns, with the interpreter's lock released, and the rules the
// Python half asks for by name (methods, precisions, periods, column
// names, times of day, price texts). kestrune/__init__.py makes the
// DataFrames.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/level_texts.h"
#include "calc/levels.h"
#include "calc/number_rules.h"
#include "calc/pivot_methods.h"
#include "csv/column_names.h"
#include "history/bar_dates.h"
#include "history/periods.h"
#include "history/row_values.h"
#include "output/report_words.h"
#include "python/column_history.h"
#include "python/file_history.h"

namespace py = pybind11;
using namespace kestrune;

namespace {

// A vector handed to numpy without a copy: the array owns it.
template <typename T>
py::array_t<T> toArray(std::vector<T>&& values, std::vector<py::ssize_t> shape) {
    // The vector moves to the heap so that its buffer can outlive this call. Moving it keeps the
    // buffer where it is, and no element is copied.
    auto* owned = new std::vector<T>(std::move(values));
    // Python runs this deleter when the last array that uses the buffer is gone. The capsule must
    // know the exact type T, because it holds only a bare pointer.
    const py::capsule owner(owned, [](void* pointer) { delete static_cast<std::vector<T>*>(pointer); });
    // Passing an owner is what makes pybind11 use the buffer in place instead of copying it. The
    // shape must multiply out to the vector's size, as numpy cannot check it: 3 sets of 7 levels
    // need 21 values.
    return py::array_t<T>(shape, owned->data(), owner);
}

Method methodNamed(const std::string& name) {
    const std::optional<Method> method = methodFromName(name);
    // pybind11 turns this into a Python ValueError, so a wrong word reaches the caller as an
    // exception before anything is reckoned.
    if (!method) throw py::value_error("method takes classic, fibonacci, woodie, demark or cpr, not " + name);
    return *method;
}

Precision precisionNamed(const std::string& name) {
    const std::optional<Precision> precision = precisionFromName(name);
    if (!precision) throw py::value_error("precision takes " + std::string(kPrecisionWords) + ", not " + name);
    return *precision;
}

// A zone by its name, as --tz and --session-tz take it.
std::optional<Zone> zoneNamed(const char* keyword, const std::optional<std::string>& name) {
    // No name is not an error: the option simply stays unset. Only a name that was given and not
    // found raises, with the keyword in the message.
    if (!name) return std::nullopt;
    const ZoneLookup found = Zone::find(*name);
    if (!found.zone) throw py::value_error(zoneProblemWords(keyword, *name, found.problem));
    return found.zone;
}

// The history's options from the module's words, as the command line's.
HistoryOptions historyOptionsNamed(const std::string& method, const std::string& precision,
                                   const std::optional<std::string>& period, int dayStartSeconds, bool everyBar,
                                   const std::optional<std::string>& tz, const std::optional<std::string>& sessionTz) {
    // The period starts as Bar, and that is what a caller who passes None for it gets. The branch
    // below replaces it only when a period was named.
    HistoryOptions options{.method = methodNamed(method),
                           .precision = precisionNamed(precision),
                           .period = Period::Bar,
                           .dayStartSeconds = dayStartSeconds,
                           .everyBar = everyBar,
                           .candles = false};
    if (period) {
        const std::optional<Period> named = periodFromName(*period);
        if (!named) throw py::value_error("period takes day, week, month, quarter or year, not " + *period);
        options.period = *named;
    }
    options.writtenIn = zoneNamed("tz", tz);
    options.sessionsIn = zoneNamed("session_tz", sessionTz);
    return options;
}

using PriceColumn = py::array_t<double, py::array::c_style>;
using OffsetColumn = py::array_t<std::int32_t, py::array::c_style>;

// The rows of levels of a history's columns, as tables.
py::dict reckon(py::array_t<std::int64_t, py::array::c_style> nanoseconds, std::optional<OffsetColumn> offsets,
                std::optional<PriceColumn> open, PriceColumn high, PriceColumn low, PriceColumn close,
                const std::string& method, const std::string& precision, std::optional<std::string> period,
                int dayStartSeconds, bool everyBar, std::optional<std::string> tz, std::optional<std::string> sessionTz) {
    // Words are checked before columns, so an unknown method or zone raises even when the arrays
    // are at fault too.
    HistoryOptions options = historyOptionsNamed(method, precision, period, dayStartSeconds, everyBar, tz, sessionTz);
    const auto size = static_cast<std::size_t>(nanoseconds.size());
    // reckonColumns reads every column up to the number of times and checks no lengths itself. A
    // shorter price column would be read past its end.
    for (const PriceColumn* column : {&high, &low, &close}) {
        if (static_cast<std::size_t>(column->size()) != size) throw py::value_error("the columns differ in length");
    }
    // The open column matters only to a method that needs it. For the others it may be None or of
    // another length, because it is handed on as null below.
    if (methodNeedsOpen(options.method) && (!open || static_cast<std::size_t>(open->size()) != size)) {
        throw py::value_error("the columns differ in length");
    }
    if (offsets && static_cast<std::size_t>(offsets->size()) != size) throw py::value_error("the columns differ in length");
    // Only pointers are taken here. The arrays are parameters of this function and stay alive
    // until it returns, and their c_style flag makes numpy supply contiguous data, so a plain
    // index reaches each row.
    HistoryColumns columns{.size = size,
                           .nanoseconds = nanoseconds.data(),
                           .offsets = offsets ? offsets->data() : nullptr,
                           .prices = {open && methodNeedsOpen(options.method) ? open->data() : nullptr, high.data(),
                                      low.data(), close.data()}};
    ColumnResult result;
    {
        // The lock is given up for this block alone and taken back at its closing brace, also when
        // an exception leaves it. No Python object may be touched in between, which is why the
        // pointers are taken before and the dictionary is built after.
        const py::gil_scoped_release unlocked;
        result = reckonColumns(options, columns);
    }
    LevelSets& sets = result.sets;
    // Counted before the vectors are moved out. size() looks at the status list, which is empty
    // once it has been handed to numpy, and the later shapes would come out as 0.
    const auto setCount = static_cast<py::ssize_t>(sets.size());
    const auto levelCount = static_cast<py::ssize_t>(sets.levelCount);
    py::dict out;
    out["level_names"] = py::cast(std::vector<std::string>(levelNames(options.method).begin(),
                                                          levelNames(options.method).end()));
    // The values become a table of sets by levels, while the texts below stay one flat list in the
    // same order. With 7 levels, level 3 of set 2, both counted from 0, is text 2 * 7 + 3 = 17.
    out["values"] = toArray(std::move(sets.values), {setCount, levelCount});
    out["status"] = toArray(std::move(sets.status), {setCount});
    out["first_rows"] = toArray(std::move(sets.firstRows), {setCount});
    // Reading the size in the same call as std::move works because toArray takes the vector by
    // reference and empties it only in its body, after the shape has been made.
    out["set_of_row"] = toArray(std::move(result.setOfRow), {static_cast<py::ssize_t>(result.setOfRow.size())});
    out["period_labels"] = py::cast(sets.periodLabels);
    out["texts"] = py::cast(sets.texts);
    std::vector<std::pair<std::int64_t, std::string>> bad, noRows;
    // The notes become pairs because pybind11 converts those to tuples by itself, while RowNote is
    // not a type it has been told about. The words are moved, as the result is not used for them
    // again.
    for (RowNote& note : result.badRows) bad.emplace_back(note.row, std::move(note.words));
    for (RowNote& note : result.noRows) noRows.emplace_back(note.row, std::move(note.words));
    out["bad_rows"] = py::cast(bad);
    out["no_rows"] = py::cast(noRows);
    out["last_period_incomplete"] = py::cast(result.lastPeriodIncomplete);
    out["notes"] = py::cast(result.notes);
    out["every_bar_refused"] = result.everyBarRefused;
    // An empty text means that the history was not refused. A refusal is returned with the rest
    // rather than raised, so the Python half decides what to do with it.
    out["history_refused"] = result.historyRefused;
    out["newest_first"] = result.newestFirst;
    return out;
}

// The rows of levels of a history file, as the command line's CSV holds
// them.
py::dict reckonFileAt(const std::string& path, const std::string& method, const std::string& precision,
                      std::optional<std::string> period, int dayStartSeconds, bool everyBar,
                      std::optional<std::string> dateOrder, std::optional<std::string> tz,
                      std::optional<std::string> sessionTz) {
    HistoryOptions options = historyOptionsNamed(method, precision, period, dayStartSeconds, everyBar, tz, sessionTz);
    // None leaves the order the options start with. Of the texts given, only "DMY" means day
    // first, and any other is taken as month first.
    if (dateOrder) options.dateOrder = *dateOrder == "DMY" ? DateOrder::DayFirst : DateOrder::MonthFirst;
    FileResult result;
    {
        const py::gil_scoped_release unlocked;
        // The file is opened, read and closed inside this call, so other Python threads can run
        // during the whole of it.
        result = reckonFile(options, path);
    }
    // The status list has one entry for each row, empty where no levels are in force, so it gives
    // the row count for the tables below.
    const auto rows = static_cast<py::ssize_t>(result.status.size());
    const auto levelCount = static_cast<py::ssize_t>(result.levelCount);
    py::dict out;
    out["level_names"] = py::cast(std::vector<std::string>(levelNames(options.method).begin(),
                                                          levelNames(options.method).end()));
    out["lines"] = toArray(std::move(result.lines), {rows});
    // A file that could not be opened leads here too, with no rows and no levels. The arrays are
    // then empty, but the dictionary has the same keys as after a good reading.
    out["values"] = toArray(std::move(result.values), {rows, levelCount});
    out["texts"] = py::cast(result.texts);
    out["status"] = py::cast(result.status);
    out["dates"] = py::cast(result.dates);
    out["times"] = py::cast(result.times);
    out["period_labels"] = py::cast(result.periodLabels);
    out["has_date"] = result.hasDate;
    out["has_time"] = result.hasTime;
    std::vector<std::pair<std::uint64_t, std::string>> bad, notes;
    for (LineNote& note : result.badRows) bad.emplace_back(note.line, std::move(note.words));
    for (LineNote& note : result.notes) notes.emplace_back(note.line, std::move(note.words));
    out["bad_rows"] = py::cast(bad);
    out["notes"] = py::cast(notes);
    // Empty when the history was read. A caller has to look at it before using the rows, since
    // nothing is raised for a file that fails.
    out["failure"] = py::cast(result.failure);
    return out;
}

// One set of levels, as the one-shot command gives them: names, the
// texts' values, the texts, the status and the decimals. None when the
// levels leave the range of a double.
py::object levelsOf(double high, double low, double close, std::optional<double> open, const std::string& method,
                    const std::string& precision) {
    const Method named = methodNamed(method);
    const Bar bar{.open = open.value_or(0.0), .high = high, .low = low, .close = close};
    // The texts are made first and the values are read back from them below, so the numbers
    // returned are the rounded ones a user sees, not the unrounded results.
    const std::optional<LevelTexts> texts = levelTexts(named, bar, precisionNamed(precision));
    if (!texts) return py::none();
    std::vector<std::string> names, textList;
    std::vector<double> values;
    for (std::size_t i = 0; i < texts->count; ++i) {
        names.emplace_back(levelNames(named)[i]);
        textList.emplace_back((*texts)[i]);
        // A text that does not read as a double gives infinity, the same rule as in
        // appendLevelTexts, so a single set and a table agree.
        values.push_back(textToNumber((*texts)[i]).value_or(HUGE_VAL));
    }
    // The number of decimals is worked out from the precision and the close, so the same precision
    // may give a different number for another price.
    return py::make_tuple(names, values, textList, std::string(texts->status()),
                          decimalsFor(precisionNamed(precision), close));
}

// Why a date or a time cannot be read, in the command line's words.
std::string problemWords(std::string_view text, void (*problem)(std::string_view, BadRow&)) {
    // The function passed in, dateProblem or timeProblem, fills in what is wrong with the text,
    // and the words are made from that. No line is set, because the caller pairs the words with
    // the row itself.
    BadRow why;
    problem(text, why);
    std::string words;
    appendBadRowWords(words, why);
    return words;
}

// Wall clock times in nanoseconds from date texts and time texts (None
// for no time column), read as the command line reads them: kNoTime where
// a date is missing or a row cannot be read, and those rows with why.
py::tuple timesFromTexts(const py::sequence& dates, const std::optional<py::sequence>& times) {
    const auto size = static_cast<std::size_t>(py::len(dates));
    // Each row starts as having no time, so the early exits of the loop leave it that way without
    // writing anything.
    std::vector<std::int64_t> nanoseconds(size, HistoryColumns::kNoTime);
    std::vector<std::pair<std::int64_t, std::string>> bad;
    constexpr std::int64_t kSecond = 1'000'000'000;
    for (std::size_t i = 0; i < size; ++i) {
        const py::handle date = dates[i];
        if (!py::isinstance<py::str>(date)) continue;  // missing: None or NaN
        const std::string dateText = py::cast<std::string>(date);
        // An empty text counts as a missing date and gets no entry in the list of bad rows. Only a
        // text that is there and cannot be read does.
        if (dateText.empty()) continue;
        const std::optional<DayNumber> day = readDate(dateText);
        if (!day) {
            bad.emplace_back(static_cast<std::int64_t>(i), problemWords(dateText, dateProblem));
            continue;
        }
        // Without a column of times the bar stands at midnight of its date.
        int seconds = 0;
        if (times) {
            const py::handle time = (*times)[i];
            // Anything that is not a text, such as None or NaN, is read as an empty time.
            // readTimeOfDay then decides about it, instead of the row being passed over as it is
            // for a missing date.
            const std::string timeText = py::isinstance<py::str>(time) ? py::cast<std::string>(time) : std::string();
            const std::optional<int> read = readTimeOfDay(timeText);
            if (!read) {
                bad.emplace_back(static_cast<std::int64_t>(i), problemWords(timeText, timeProblem));
                nanoseconds[i] = HistoryColumns::kNoTime;
                continue;
            }
            seconds = *read;
        }
        // The day is widened before it is multiplied, because its seconds outgrow 32 bits from day
        // 24856, in January 2038. For 2024-01-02 10:00 the sum is 19724 * 86400 + 36000 =
        // 1704189600 seconds, which kSecond turns into nanoseconds.
        nanoseconds[i] = (std::int64_t{*day} * 86'400 + seconds) * kSecond;
    }
    // The first item is the array of times, the second a list of pairs of row and words, with rows
    // counted from 0.
    return py::make_tuple(toArray(std::move(nanoseconds), {static_cast<py::ssize_t>(size)}), bad);
}

}  // namespace

PYBIND11_MODULE(_kestrune, module) {
    module.doc() = "The compiled half of kestrune: use the functions of kestrune itself.";
    // No argument here has a default, so the Python half must pass all of them, with None for
    // offsets, open, period or a zone it does not have.
    module.def("reckon", &reckon, py::arg("nanoseconds"), py::arg("offsets"), py::arg("open"), py::arg("high"),
               py::arg("low"), py::arg("close"), py::arg("method"), py::arg("precision"), py::arg("period"),
               py::arg("day_start_seconds"), py::arg("every_bar"), py::arg("tz"), py::arg("session_tz"));
    module.def("reckon_file", &reckonFileAt, py::arg("path"), py::arg("method"), py::arg("precision"),
               py::arg("period"), py::arg("day_start_seconds"), py::arg("every_bar"), py::arg("date_order"),
               py::arg("tz"), py::arg("session_tz"));
    module.def("levels", &levelsOf, py::arg("high"), py::arg("low"), py::arg("close"), py::arg("open"),
               py::arg("method"), py::arg("precision"));
    module.def("times_from_texts", &timesFromTexts, py::arg("dates"), py::arg("times"));
    // A text that is no number gives None in Python and raises nothing, and time_of_day below
    // answers in the same way.
    module.def("price_from_text", [](const std::string& text) { return textToNumber(text); });
    module.def("time_of_day", [](const std::string& text) { return readTimeOfDay(text); });
    // The answer is a fixed word for each kind of column, and None for a name that stands for no
    // column the module reads. The switch lists every kind it handles and has no default branch.
    module.def("column_kind", [](const std::string& name) -> std::optional<std::string> {
        switch (columnNamed(name)) {
            case kestrune::Column::Date: return "date";
            case kestrune::Column::Time: return "time";
            case kestrune::Column::Open: return "open";
            case kestrune::Column::High: return "high";
            case kestrune::Column::Low: return "low";
            case kestrune::Column::Close: return "close";
            case kestrune::Column::DateTime:  // a date and its time in one text: not read from columns yet
            case kestrune::Column::Other: break;
        }
        return std::nullopt;
    });
    // The names are copied into strings of their own for pybind11 to turn into a list. An unknown
    // method raises ValueError through methodNamed, here and in needs_open.
    module.def("level_names", [](const std::string& method) {
        const auto names = levelNames(methodNamed(method));
        return std::vector<std::string>(names.begin(), names.end());
    });
    module.def("needs_open", [](const std::string& method) { return methodNeedsOpen(methodNamed(method)); });
    // The status numbers that reckon returns are positions in this tuple, so its order must stay
    // that of kStatusTexts in python/column_history.cpp.
    module.attr("STATUS_TEXTS") =
        py::make_tuple(std::string(kCloseAbovePivot), std::string(kCloseBelowPivot), std::string(kCloseOnPivot));
}
