/*
 * Matches text against a wildcard pattern in two steps. The JetPattern constructor turns the
 * pattern into a list of tokens, and Matches walks text and tokens together, going back to the
 * latest star when a later token fails. Letters are case-folded on both sides, in the tokens once
 * and in the text as it is compared. Matching does not change the tokens, so one pattern can serve
 * many texts.
 */
#include "platform/dao/JetLike.h"

#include <utility>
#include <vector>

namespace tb::dao {

namespace {
enum class Kind { Literal, Any, Digit, Set, Star };

struct Token {
    Kind kind = Kind::Literal;
    char16_t ch = 0;                                  // Literal, folded
    bool negate = false;                              // Set
    std::vector<std::pair<char16_t, char16_t>> ranges; // Set, folded, inclusive
};

char16_t Fold(QChar c) { return c.toCaseFolded().unicode(); }

// Accepts 0 to 9 only; QChar::isDigit would also take digits of other scripts.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool TokenMatches(const Token &t, QChar c)
{
    switch (t.kind) {
    case Kind::Any: return true;
    case Kind::Digit: return IsDigit(c);
    case Kind::Literal: return Fold(c) == t.ch;
    case Kind::Set: {
        const char16_t f = Fold(c);
        bool in = false;
        for (const auto &r : t.ranges)
            if (f >= r.first && f <= r.second) { in = true; break; }
        // With negate set the answer flips. "[!]" has no ranges, so it matches any one character.
        return in != t.negate;
    }
    // Matches handles a star before it calls this function, as a star may consume any number of
    // characters.
    case Kind::Star: break;
    }
    return false;
}
} // namespace

struct JetPattern::Compiled {
    std::vector<Token> tokens;
};

JetPattern::JetPattern(QStringView pattern) : p_(std::make_unique<Compiled>())
{
    std::vector<Token> &out = p_->tokens;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        Token t;
        if (c == QLatin1Char('*')) {
            // A run of stars means the same as one, so "a**b" compiles like "a*b".
            if (!out.empty() && out.back().kind == Kind::Star) continue;
            t.kind = Kind::Star;
        } else if (c == QLatin1Char('?')) {
            t.kind = Kind::Any;
        } else if (c == QLatin1Char('#')) {
            t.kind = Kind::Digit;
        } else if (c == QLatin1Char('[')) {
            // The first "]" after the bracket ends the set. Wildcards inside it are plain
            // characters, so "[*]" matches a star itself.
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {
                t.ch = Fold(c);   // no closing bracket: the bracket is a plain character
            } else {
                QStringView body = pattern.mid(i + 1, close - i - 1);
                i = close;
                if (body.isEmpty()) continue;   // "[]" matches the empty text: nothing to consume
                t.kind = Kind::Set;
                if (body.front() == QLatin1Char('!')) {
                    t.negate = true;
                    body = body.mid(1);
                }
                for (qsizetype k = 0; k < body.size(); ++k) {
                    const char16_t lo = Fold(body[k]);
                    // A dash makes a range only between two characters; in "[a-]" it is listed as
                    // itself. Ordering the ends makes "[z-a]" equal to "[a-z]".
                    if (k + 2 < body.size() && body[k + 1] == QLatin1Char('-')) {
                        char16_t hi = Fold(body[k + 2]);
                        t.ranges.emplace_back(std::min(lo, hi), std::max(lo, hi));
                        k += 2;
                    } else {
                        t.ranges.emplace_back(lo, lo);
                    }
                }
            }
        } else {
            t.ch = Fold(c);
        }
        out.push_back(std::move(t));
    }
}

// Defined here because unique_ptr needs the complete Compiled type to delete it, and the header
// only declares that type.
JetPattern::~JetPattern() = default;
JetPattern::JetPattern(JetPattern &&) noexcept = default;
JetPattern &JetPattern::operator=(JetPattern &&) noexcept = default;

bool JetPattern::Matches(QStringView text) const
{
    const std::vector<Token> &tok = p_->tokens;
    const size_t m = tok.size();
    const qsizetype n = text.size();
    size_t p = 0;
    qsizetype t = 0;
    size_t starP = SIZE_MAX;
    qsizetype starT = 0;
    while (t < n) {
        if (p < m && tok[p].kind == Kind::Star) {
            // The star first takes no text; its position and the text position are kept for a
            // retry.
            starP = p++;
            starT = t;
            continue;
        }
        if (p < m && TokenMatches(tok[p], text[t])) {
            ++p;
            ++t;
            continue;
        }
        if (starP == SIZE_MAX) return false;
        // The star takes one more character and matching resumes behind it. With "*ab" on "aab",
        // the first try fails at the second "a", and the retry from there succeeds. Remembering
        // the latest star is enough, since giving an earlier one more text opens no new match.
        p = starP + 1;
        t = ++starT;
    }
    while (p < m && tok[p].kind == Kind::Star) ++p;
    // Trailing stars may stand for nothing, but another leftover token fails the match: "ab?" does
    // not match "ab".
    return p == m;
}

// Compiles the pattern on each call; keep a JetPattern when testing many texts against one
// pattern.
bool JetLikeMatch(QStringView text, QStringView pattern) { return JetPattern(pattern).Matches(text); }

} // namespace tb::dao
