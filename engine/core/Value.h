// A small generic value: nothing, a boolean, an integer, a floating-point number or a text.
// Lists of them are stored as one text entry by game code; asString() is their text form.
#pragma once

#include <charconv>
#include <string>
#include <utility>
#include <variant>

namespace engine {

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING };

    Value() = default;
    explicit Value(bool b) : v_(b) {}
    Value(int i) : v_(i) {}
    Value(float f) : v_(double(f)) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s ? s : "")) {}

    Type getType() const { return static_cast<Type>(v_.index()); }

    // Text form: "" for nothing, "true"/"false", decimal integers, the shortest text that reads
    // back as the same double, or the text itself.
    std::string asString() const {
        switch (getType()) {
        case Type::NONE:
            return {};
        case Type::BOOLEAN:
            return std::get<bool>(v_) ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(std::get<int>(v_));
        case Type::DOUBLE: {
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));
            return std::string(buf, res.ptr);
        }
        case Type::STRING:
            return std::get<std::string>(v_);
        }
        return {};
    }
    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, bool, int, double, std::string> v_;
};

} // namespace engine
