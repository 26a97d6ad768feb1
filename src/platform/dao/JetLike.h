#pragma once
// Pattern matching with the wildcards shop users know from the product list's description filter:
// "*" any run of characters, "?" any one character, "#" any one digit, "[abc]" one of the listed
// characters, "[a-z]" one of a range, "[!abc]" one not listed. Letter case is ignored. Every other
// character matches itself, "%" and "_" included (SQLite's LIKE would read them as wildcards). A
// "[" without its closing "]" matches itself.
//
// Registered on every connection as the SQL function JetLike(value, pattern): 1 when the whole
// value matches, 0 when not, Null for a Null value (so a WHERE condition drops the row).
//
//   "WHERE JetLike(ProductName, ?)", {"*" + typedText + "*"}
#include <QString>
#include <QStringView>
#include <memory>

namespace tb::dao {

class JetPattern {
public:
    explicit JetPattern(QStringView pattern);
    ~JetPattern();
    JetPattern(JetPattern &&) noexcept;
    JetPattern &operator=(JetPattern &&) noexcept;
    bool Matches(QStringView text) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> p_;
};

bool JetLikeMatch(QStringView text, QStringView pattern);

} // namespace tb::dao
