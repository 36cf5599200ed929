// A small generic value: nothing, a boolean, an integer, a floating-point number or a text.
// Lists of them are stored as one text entry by game code; asString() is their text form.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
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
        case Type::DOUBLE:
            return shortestText(std::get<double>(v_));
        case Type::STRING:
            return std::get<std::string>(v_);
        }
        return {};
    }
    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    static std::string shortestText(double d) {
        char buf[64];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
        auto res = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, res.ptr);
#else
        // A C++ library without floating-point to_chars (the browser build's): the fewest
        // significant digits that still read back as the same double.
        for (int digits = 1; digits < 17; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, d);
            if (std::strtod(buf, nullptr) == d)
                return buf;
        }
        std::snprintf(buf, sizeof buf, "%.17g", d);
        return buf;
#endif
    }

    std::variant<std::monostate, bool, int, double, std::string> v_;
};

} // namespace engine
