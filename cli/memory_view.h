// Fields held in memory, for running the Calculate command without a window.
// Messages go to a stream instead of a box.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "calc/calculate_command.h"

namespace kestrune {

class MemoryView final : public CalcView {
public:
    explicit MemoryView(std::ostream& messages) : messages_(messages) {}

    std::string fieldText(Field field) const override { return texts_[index(field)]; }
    void setFieldText(Field field, std::string_view text) override { texts_[index(field)] = text; }
    void showMessage(std::string_view prompt, MessageStyle, std::string_view) override {
        messages_ << prompt << '\n';
        ++messageCount_;
    }

    int messageCount() const { return messageCount_; }

private:
    static std::size_t index(Field field) { return static_cast<std::size_t>(field); }

    std::ostream& messages_;
    std::array<std::string, static_cast<std::size_t>(Field::Status) + 1> texts_;
    int messageCount_ = 0;
};

}  // namespace kestrune
