// Just enough of SQL's lexical rules to tell whether a SELECT reads exactly one table, and to
// append that table's rowid to its select list so the recordset can write back by rowid; to page
// a SELECT for a recordset read in chunks; and to render a typed statement with Jet's meaning of
// its operators and stored values (TypedSql, Database.h).
#include "platform/dao/Connection.h"
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tb::dao {
namespace {

struct Token {
    enum Kind { Word, Ident, String, Number, Punct } kind;
    QString text;
    int pos;      // offset in the statement
    int depth;    // parenthesis depth
};

std::vector<Token> Tokenize(const QString &s)
{
    std::vector<Token> out;
    int depth = 0;
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int end = static_cast<int>(s.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            continue;
        }
        const int start = i;
        if (c.isLetter() || c == QLatin1Char('_')) {
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_') || s.at(i) == QLatin1Char('$'))) ++i;
            out.push_back({Token::Word, s.mid(start, i - start), start, depth});
            continue;
        }
        if (c.isDigit()) {
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('.'))) ++i;
            out.push_back({Token::Number, s.mid(start, i - start), start, depth});
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                if (s.at(i) == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && s.at(i + 1) == close) { i += 2; continue; }
                    break;
                }
                ++i;
            }
            i = std::min(i + 1, n);
            out.push_back({c == QLatin1Char('\'') ? Token::String : Token::Ident, s.mid(start, i - start), start, depth});
            continue;
        }
        if (c == QLatin1Char(')')) --depth;
        out.push_back({Token::Punct, QString(c), start, c == QLatin1Char(')') ? depth : depth});
        if (c == QLatin1Char('(')) ++depth;
        ++i;
    }
    return out;
}

bool Is(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString Unquote(const Token &t)
{
    if (t.kind != Token::Ident) return t.text;
    QString inner = t.text.mid(1, t.text.size() - 2);
    if (t.text.startsWith(QLatin1Char('"'))) inner.replace(QLatin1String("\"\""), QLatin1String("\""));
    return inner;
}

} // namespace

UpdatableQuery AnalyseSelect(const QString &sql)
{
    const std::vector<Token> t = Tokenize(sql);
    if (t.empty() || !Is(t[0], "SELECT")) return {};
    if (t.size() > 1 && Is(t[1], "DISTINCT")) return {};
    static const QSet<QString> stoppers = {
        QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("LIMIT"),
        QStringLiteral("HAVING"), QStringLiteral("WINDOW"), QStringLiteral("UNION"), QStringLiteral("INTERSECT"),
        QStringLiteral("EXCEPT")};
    size_t from = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].depth != 0) continue;
        if (Is(t[i], "GROUP") || Is(t[i], "UNION") || Is(t[i], "INTERSECT") || Is(t[i], "EXCEPT") ||
            Is(t[i], "HAVING") || Is(t[i], "VALUES"))
            return {};
        if (!from && Is(t[i], "FROM")) from = i;
    }
    if (!from) return {};
    std::vector<const Token *> source;
    for (size_t i = from + 1; i < t.size(); ++i) {
        if (t[i].depth != 0) return {};
        if (t[i].kind == Token::Punct && t[i].text == QLatin1String(";")) break;
        if (t[i].kind == Token::Word && stoppers.contains(t[i].text.toUpper())) break;
        source.push_back(&t[i]);
    }
    auto isName = [](const Token *k) { return k->kind == Token::Word || k->kind == Token::Ident; };
    QString table, qualifier;
    if (source.size() == 1 && isName(source[0])) {
        table = Unquote(*source[0]);
        qualifier = source[0]->text;
    } else if (source.size() == 2 && isName(source[0]) && isName(source[1]) && !Is(*source[1], "JOIN") &&
               !Is(*source[1], "NATURAL") && !Is(*source[1], "CROSS") && !Is(*source[1], "INNER") &&
               !Is(*source[1], "LEFT")) {
        table = Unquote(*source[0]);
        qualifier = source[1]->text;
    } else if (source.size() == 3 && isName(source[0]) && Is(*source[1], "AS") && isName(source[2])) {
        table = Unquote(*source[0]);
        qualifier = source[2]->text;
    } else {
        return {};
    }
    QString rewritten = sql;
    rewritten.insert(t[from].pos, QStringLiteral(", ") + qualifier + QStringLiteral(".rowid AS \"__tb_rowid\" "));
    return {table, rewritten};
}

bool IsVacuum(const QString &sql)
{
    const std::vector<Token> t = Tokenize(sql);
    return !t.empty() && Is(t[0], "VACUUM");
}

namespace {

// A typed statement rendered again with Jet's meaning of its operators. The tokens are read into a
// tree of parenthesised groups; each expression (the tokens between commas, clause keywords and
// comparisons) is read by Jet's order of its operators, from the loosest: "&", "+" and "-", Mod,
// "\", "*" and "/", "^" (a sign binds below "^": -2 ^ 2 is -4). Each operator becomes a call that
// decides at run time as Jet does (JetConcat, JetPlus, JetMinus, JetMod, JetWholeDivide,
// JetTimes, JetDivide, JetPower): SQLite would read a text that is no number as 0. A
// value an UPDATE or INSERT stores into a text, Currency or whole-number column is wrapped in
// JetStore with the column's type (when the caller reads the table's columns). Everything else
// keeps its text, the blanks and comments between tokens included. LIKE matches Jet's patterns
// (JetLike). An operator SQLite would run with a meaning of its own, or a Jet operator without a
// translation here, is refused.
class JetRenderer {
public:
    JetRenderer(const QString &sql, const TableColumnsReader *columns) : sql_(sql), t_(Tokenize(sql))
    {
        RefuseUntranslatable();
        size_t i = 0;
        items_ = Parse(i);
        if (columns && *columns) MarkStores(*columns);
    }
    QString Render() const
    {
        if (items_.empty()) return sql_;
        return sql_.left(Start(items_.front())) + Seq(items_) + sql_.mid(End(items_.back()));
    }

private:
    struct Item {
        size_t tok = 0;           // the token, or the group's "("
        bool group = false;
        size_t close = SIZE_MAX;  // the group's ")" (SIZE_MAX: never closed)
        std::vector<Item> inner;
    };
    enum Level { kJoin, kAdd, kMod, kWholeDivide, kMultiply, kPower, kOperand };

    [[noreturn]] static void Refuse(const QString &op)
    {
        throw Error(errSyntax, QStringLiteral("The operator ") + op +
                                   QStringLiteral(" cannot be translated for this database; the statement was not run."));
    }
    bool Adjacent(size_t i, const char *next) const
    {
        return i + 1 < t_.size() && t_[i + 1].kind == Token::Punct && t_[i + 1].text == QLatin1String(next) &&
               t_[i + 1].pos == t_[i].pos + 1;
    }
    void RefuseUntranslatable() const
    {
        for (size_t i = 0; i < t_.size(); ++i) {
            const Token &k = t_[i];
            if (k.kind == Token::Word && (Is(k, "XOR") || Is(k, "EQV") || Is(k, "IMP") || Is(k, "GLOB") || Is(k, "REGEXP")))
                Refuse(k.text);
            if (k.kind != Token::Punct) continue;
            if (k.text == QLatin1String("|")) Refuse(Adjacent(i, "|") ? QStringLiteral("||") : k.text);
            if (k.text == QLatin1String("%") || k.text == QLatin1String("~")) Refuse(k.text);
            if (k.text == QLatin1String("<") && Adjacent(i, "<")) Refuse(QStringLiteral("<<"));
            if (k.text == QLatin1String(">") && Adjacent(i, ">")) Refuse(QStringLiteral(">>"));
            if (k.text == QLatin1String("-") && Adjacent(i, ">")) Refuse(QStringLiteral("->"));
        }
    }

    std::vector<Item> Parse(size_t &i) const
    {
        std::vector<Item> out;
        while (i < t_.size()) {
            const Token &k = t_[i];
            if (k.kind == Token::Punct && k.text == QLatin1String(")")) return out;
            Item it;
            it.tok = i++;
            if (k.kind == Token::Punct && k.text == QLatin1String("(")) {
                it.group = true;
                it.inner = Parse(i);
                if (i < t_.size()) it.close = i++;
            }
            out.push_back(std::move(it));
        }
        return out;
    }

    int Start(const Item &it) const { return t_[it.tok].pos; }
    int End(const Item &it) const
    {
        if (!it.group) return t_[it.tok].pos + int(t_[it.tok].text.size());
        return it.close == SIZE_MAX ? int(sql_.size()) : t_[it.close].pos + 1;
    }
    size_t LastToken(const Item &it) const { return it.group && it.close != SIZE_MAX ? it.close : it.tok; }
    QString Gap(const Item &a, const Item &b) const { return sql_.mid(End(a), Start(b) - End(a)); }
    bool IsPunct(const Item &it, const char *p) const
    {
        return !it.group && t_[it.tok].kind == Token::Punct && t_[it.tok].text == QLatin1String(p);
    }
    bool IsWord(const Item &it, const char *w) const { return !it.group && Is(t_[it.tok], w); }
    bool IsName(const Item &it) const
    {
        return !it.group && (t_[it.tok].kind == Token::Word || t_[it.tok].kind == Token::Ident);
    }

    // What ends an expression: a comma, a comparison, a clause or logical keyword.
    bool Boundary(const Item &it) const
    {
        if (it.group) return false;
        const Token &k = t_[it.tok];
        if (k.kind == Token::Punct)
            return k.text == QLatin1String(",") || k.text == QLatin1String(";") || k.text == QLatin1String("=") ||
                   k.text == QLatin1String("<") || k.text == QLatin1String(">") || k.text == QLatin1String("!");
        if (k.kind != Token::Word) return false;
        static const QSet<QString> words = {
            QStringLiteral("SELECT"), QStringLiteral("FROM"),   QStringLiteral("WHERE"),  QStringLiteral("SET"),
            QStringLiteral("AND"),    QStringLiteral("OR"),     QStringLiteral("NOT"),    QStringLiteral("ON"),
            QStringLiteral("AS"),     QStringLiteral("BY"),     QStringLiteral("HAVING"), QStringLiteral("GROUP"),
            QStringLiteral("ORDER"),  QStringLiteral("VALUES"), QStringLiteral("WHEN"),   QStringLiteral("THEN"),
            QStringLiteral("ELSE"),   QStringLiteral("END"),    QStringLiteral("CASE"),   QStringLiteral("LIKE"),
            QStringLiteral("IS"),     QStringLiteral("IN"),     QStringLiteral("BETWEEN"), QStringLiteral("DISTINCT"),
            QStringLiteral("UNION"),  QStringLiteral("ALL"),    QStringLiteral("JOIN"),   QStringLiteral("LEFT"),
            QStringLiteral("RIGHT"),  QStringLiteral("INNER"),  QStringLiteral("OUTER"),  QStringLiteral("INTO"),
            QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("LIMIT"),
            QStringLiteral("ASC"),    QStringLiteral("DESC"),   QStringLiteral("TOP"),    QStringLiteral("EXISTS"),
            QStringLiteral("ESCAPE"), QStringLiteral("OFFSET"), QStringLiteral("CROSS"),  QStringLiteral("EXCEPT"),
            QStringLiteral("INTERSECT"), QStringLiteral("RETURNING"),
        };
        return words.contains(k.text.toUpper());
    }
    // Whether an operator after this item joins two operands (else a "+" or "-" is a sign).
    bool EndsOperand(const Item &it) const
    {
        if (it.group) return true;
        const Token &k = t_[it.tok];
        if (k.kind == Token::Punct) return k.text == QLatin1String("?");
        return !Boundary(it) && !Is(k, "MOD");
    }

    // ---- The values an UPDATE or INSERT stores, wrapped for their column.

    // The table an UPDATE or INSERT names from items_[k] (a "main." in front skipped); k moves past it.
    QString TableAt(size_t &k) const
    {
        if (k >= items_.size() || !IsName(items_[k])) return {};
        if (k + 2 < items_.size() && IsPunct(items_[k + 1], ".") && IsName(items_[k + 2])) k += 2;
        return Unquote(t_[items_[k++].tok]);
    }
    // The items of `v` from `from` up to the first that `stop` picks, split at its commas.
    template <class Stop>
    std::vector<std::pair<size_t, size_t>> Values(const std::vector<Item> &v, size_t from, Stop stop) const
    {
        std::vector<std::pair<size_t, size_t>> out;
        size_t a = from;
        for (size_t i = from; i <= v.size(); ++i) {
            const bool end = i == v.size() || stop(v[i]);
            if (!end && !IsPunct(v[i], ",")) continue;
            if (i > a) out.emplace_back(a, i - 1);
            a = i + 1;
            if (end) break;
        }
        return out;
    }
    void Wrap(const std::vector<Item> &v, std::pair<size_t, size_t> value, const ColumnType &type)
    {
        switch (type.Type) {
        case FieldType::Text:
        case FieldType::Currency:
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long: break;
        default: return;   // the engine stores the others as Jet does
        }
        before_[v[value.first].tok] += QStringLiteral("JetStore(");
        after_[LastToken(v[value.second])] +=
            QStringLiteral(", %1, %2)").arg(static_cast<int>(type.Type)).arg(type.Size);
    }
    static std::optional<ColumnType> TypeOf(const std::vector<TypedColumn> &columns, const QString &name)
    {
        for (const TypedColumn &c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.type;
        return std::nullopt;
    }
    void MarkStores(const TableColumnsReader &read)
    {
        const std::vector<Item> &v = items_;
        if (v.empty()) return;
        size_t k = 1;
        const bool update = IsWord(v[0], "UPDATE");
        if (!update && !IsWord(v[0], "INSERT") && !IsWord(v[0], "REPLACE")) return;
        if (k < v.size() && IsWord(v[k], "OR")) k += 2;
        if (!update && k < v.size() && IsWord(v[k], "INTO")) ++k;
        const QString table = TableAt(k);
        if (table.isEmpty()) return;
        const std::vector<TypedColumn> columns = read(table);
        if (columns.empty()) return;
        if (update) MarkUpdate(columns, k);
        else MarkInsert(columns, k);
    }
    void MarkUpdate(const std::vector<TypedColumn> &columns, size_t k)
    {
        const std::vector<Item> &v = items_;
        while (k < v.size() && !IsWord(v[k], "SET")) ++k;
        static const char *const ends[] = {"FROM", "WHERE", "RETURNING", "ORDER", "LIMIT"};
        const auto stop = [this](const Item &it) {
            return IsPunct(it, ";") || std::any_of(std::begin(ends), std::end(ends), [&](const char *w) { return IsWord(it, w); });
        };
        for (const auto &[a, b] : Values(v, k + 1, stop)) {
            // name = value, the name perhaps qualified (t.name)
            size_t n = a;
            if (n + 2 <= b && IsPunct(v[n + 1], ".")) n += 2;
            if (n + 2 > b || !IsName(v[n]) || !IsPunct(v[n + 1], "=")) continue;
            if (const auto type = TypeOf(columns, Unquote(t_[v[n].tok]))) Wrap(v, {n + 2, b}, *type);
        }
    }
    void MarkInsert(const std::vector<TypedColumn> &columns, size_t k)
    {
        const std::vector<Item> &v = items_;
        std::vector<std::optional<ColumnType>> targets;
        if (k < v.size() && v[k].group && !(v[k].inner.size() && IsWord(v[k].inner.front(), "SELECT"))) {
            for (const auto &[a, b] : Values(v[k].inner, 0, [](const Item &) { return false; }))
                targets.push_back(a == b && IsName(v[k].inner[a]) ? TypeOf(columns, Unquote(t_[v[k].inner[a].tok]))
                                                                   : std::nullopt);
            ++k;
        } else {
            for (const TypedColumn &c : columns) targets.push_back(c.type);
        }
        const auto wrapRow = [&](const std::vector<Item> &row, const std::vector<std::pair<size_t, size_t>> &values) {
            if (values.size() != targets.size()) return;
            for (size_t i = 0; i < values.size(); ++i)
                if (targets[i]) Wrap(row, values[i], *targets[i]);
        };
        if (k < v.size() && IsWord(v[k], "VALUES")) {
            for (size_t r = k + 1; r < v.size() && v[r].group; r += 2) {
                wrapRow(v[r].inner, Values(v[r].inner, 0, [](const Item &) { return false; }));
                if (r + 1 >= v.size() || !IsPunct(v[r + 1], ",")) break;
            }
        } else if (k < v.size() && IsWord(v[k], "SELECT")) {
            size_t from = k + 1;
            if (from < v.size() && (IsWord(v[from], "DISTINCT") || IsWord(v[from], "ALL"))) ++from;
            std::vector<std::pair<size_t, size_t>> values = Values(v, from, [this](const Item &it) {
                return IsWord(it, "FROM") || IsWord(it, "WHERE") || IsWord(it, "UNION") || IsPunct(it, ";");
            });
            for (auto &[a, b] : values) {
                for (size_t i = a; i <= b; ++i)
                    if (IsWord(v[i], "AS") && i > a) { b = i - 1; break; }
                if (a == b && IsPunct(v[a], "*")) return;   // the table's every column: no one-to-one
            }
            wrapRow(v, values);
        }
    }

    // ---- Rendering

    QString One(const Item &it) const
    {
        if (!it.group) {
            const Token &k = t_[it.tok];
            // Bare True and False are the stored Booleans -1 and 0 (SQLite's own are 1 and 0).
            if (Is(k, "TRUE")) return QStringLiteral("-1");
            if (Is(k, "FALSE")) return QStringLiteral("0");
            return k.text;
        }
        QString out = QStringLiteral("(");
        if (it.inner.empty()) out += sql_.mid(t_[it.tok].pos + 1, End(it) - t_[it.tok].pos - 1 - (it.close == SIZE_MAX ? 0 : 1));
        else {
            out += sql_.mid(t_[it.tok].pos + 1, Start(it.inner.front()) - t_[it.tok].pos - 1) + Seq(it.inner);
            out += sql_.mid(End(it.inner.back()), (it.close == SIZE_MAX ? int(sql_.size()) : t_[it.close].pos) - End(it.inner.back()));
        }
        return it.close == SIZE_MAX ? out : out + QLatin1Char(')');
    }
    QString Span(const std::vector<Item> &v, size_t a, size_t b) const
    {
        QString out;
        for (size_t i = a; i < b; ++i) out += (i > a ? Gap(v[i - 1], v[i]) : QString()) + One(v[i]);
        return out;
    }
    // The piece of an expression (or a lone keyword) with what a stored value adds around it.
    QString Wrapped(const std::vector<Item> &v, size_t a, size_t b, const QString &text) const
    {
        const auto before = before_.find(v[a].tok);
        const auto after = after_.find(LastToken(v[b - 1]));
        return (before == before_.end() ? QString() : before->second) + text +
               (after == after_.end() ? QString() : after->second);
    }
    QString Seq(const std::vector<Item> &v) const
    {
        // The pieces: each run of items between boundaries (an expression) and each boundary.
        struct Piece {
            size_t a, b;
            bool expression;
        };
        std::vector<Piece> p;
        for (size_t i = 0; i < v.size(); ++i) {
            size_t j = i;
            while (j < v.size() && !Boundary(v[j])) ++j;
            if (j > i) p.push_back({i, j, true});
            if (j < v.size()) p.push_back({j, j + 1, false});
            i = j;
        }
        const auto isWord = [&](size_t k, const char *w) { return k < p.size() && !p[k].expression && IsWord(v[p[k].a], w); };
        QString out;
        for (size_t k = 0; k < p.size(); ++k) {
            const size_t a = p[k].a;
            const QString gap = a > 0 ? Gap(v[a - 1], v[a]) : QString();
            if (!p[k].expression) {
                out += gap + Wrapped(v, a, p[k].b, One(v[a]));
                continue;
            }
            // "x LIKE y", "x NOT LIKE y": Jet's patterns (* ? # [ ]), not SQLite's % and _.
            const bool negated = isWord(k + 1, "NOT");
            const size_t like = k + 1 + (negated ? 1 : 0);
            if (isWord(like, "LIKE") && like + 1 < p.size() && p[like + 1].expression) {
                if (isWord(like + 2, "ESCAPE")) Refuse(QStringLiteral("LIKE ... ESCAPE"));
                const Piece &right = p[like + 1];
                const QString test = QStringLiteral("JetLike(") + Expr(v, a, p[k].b, kJoin) + QStringLiteral(", ") +
                                     Expr(v, right.a, right.b, kJoin) + QLatin1Char(')');
                out += gap + Wrapped(v, a, right.b, negated ? QStringLiteral("NOT ") + test : test);
                k = like + 1;
                continue;
            }
            out += gap + Wrapped(v, a, p[k].b, Expr(v, a, p[k].b, kJoin));
        }
        return out;
    }

    bool IsOperatorOf(Level level, const Item &it) const
    {
        switch (level) {
        case kJoin: return IsPunct(it, "&");
        case kAdd: return IsPunct(it, "+") || IsPunct(it, "-");
        case kMod: return IsWord(it, "MOD");
        case kWholeDivide: return IsPunct(it, "\\");
        case kMultiply: return IsPunct(it, "*") || IsPunct(it, "/");
        case kPower: return IsPunct(it, "^");
        case kOperand: break;
        }
        return false;
    }
    QString Joined(Level level, const Item &op, const QString &left, const QString &right) const
    {
        const auto call = [&](const char *name) { return QLatin1String(name) + QLatin1Char('(') + left + QStringLiteral(", ") + right + QLatin1Char(')'); };
        switch (level) {
        case kJoin: return call("JetConcat");
        case kAdd: return call(IsPunct(op, "+") ? "JetPlus" : "JetMinus");
        case kMod: return call("JetMod");
        case kWholeDivide: return call("JetWholeDivide");
        case kMultiply: return call(IsPunct(op, "/") ? "JetDivide" : "JetTimes");
        case kPower: return call("JetPower");
        case kOperand: break;
        }
        return left;
    }
    // The items [a, b) read at `level` and the levels above it, left to right within a level.
    QString Expr(const std::vector<Item> &v, size_t a, size_t b, Level level) const
    {
        if (level == kOperand) return Span(v, a, b);
        const Level next = static_cast<Level>(level + 1);
        size_t from = a;
        if (level == kPower)
            while (from + 1 < b && (IsPunct(v[from], "-") || IsPunct(v[from], "+"))) ++from;
        std::vector<size_t> ops;
        for (size_t i = from; i < b; ++i)
            if (IsOperatorOf(level, v[i]) && (level == kJoin || (i > from && EndsOperand(v[i - 1])))) ops.push_back(i);
        if (ops.empty()) return Expr(v, a, b, next);
        // An operator without an operand on either side: the engine's own error, as typed.
        if (ops.front() == from || ops.back() + 1 >= b) return Span(v, a, b);
        QString acc = Expr(v, from, ops.front(), next);
        for (size_t n = 0; n < ops.size(); ++n) {
            const size_t to = n + 1 < ops.size() ? ops[n + 1] : b;
            acc = Joined(level, v[ops[n]], acc, Expr(v, ops[n] + 1, to, next));
        }
        return from > a ? Span(v, a, from) + Gap(v[from - 1], v[from]) + acc : acc;
    }

    const QString &sql_;
    std::vector<Token> t_;
    std::vector<Item> items_;
    std::map<size_t, QString> before_, after_;   // by token: a stored value's JetStore( and its end
};

} // namespace

QString TypedSql(const QString &sql) { return JetRenderer(sql, nullptr).Render(); }
QString TypedSql(const QString &sql, const TableColumnsReader &columns) { return JetRenderer(sql, &columns).Render(); }

std::vector<TableCheck> TableChecks(const QString &createSql)
{
    const std::vector<Token> t = Tokenize(createSql);
    std::vector<TableCheck> out;
    size_t i = 0;
    while (i < t.size() && !(t[i].kind == Token::Punct && t[i].text == QLatin1String("("))) ++i;
    // Each item of the definition list starts after "(" or a comma at depth 1.
    for (++i; i < t.size(); ++i) {
        if (t[i].depth != 1) continue;
        QString name;
        size_t k = i;
        if (Is(t[k], "CONSTRAINT") && k + 1 < t.size()) {
            name = Unquote(t[k + 1]);
            k += 2;
        }
        if (k < t.size() && Is(t[k], "CHECK") && k + 1 < t.size() && t[k + 1].text == QLatin1String("(")) {
            const size_t open = k + 1;
            size_t close = open + 1;
            while (close < t.size() && !(t[close].depth == 1 && t[close].text == QLatin1String(")"))) ++close;
            if (close < t.size()) {
                const int from = t[open].pos + 1;
                out.push_back({name, createSql.mid(from, t[close].pos - from).trimmed()});
            }
        }
        // On to the next item.
        while (i < t.size() && !(t[i].depth == 1 && t[i].kind == Token::Punct && t[i].text == QLatin1String(","))) {
            if (t[i].depth == 0) return out;
            ++i;
        }
    }
    return out;
}

PagedQuery PageSelect(const QString &sql)
{
    const std::vector<Token> t = Tokenize(sql);
    if (t.empty() || !Is(t[0], "SELECT")) return {};
    qsizetype end = sql.size(), order = -1;
    bool orderBinds = false;
    for (size_t i = 1; i < t.size(); ++i) {
        if (order >= 0 && t[i].kind == Token::Punct && t[i].text == QLatin1String("?")) orderBinds = true;
        if (t[i].depth != 0) continue;
        if (t[i].kind == Token::Punct && t[i].text == QLatin1String(";")) {
            end = t[i].pos;
            break;
        }
        if (Is(t[i], "LIMIT")) return {};
        if (Is(t[i], "ORDER") && i + 1 < t.size() && Is(t[i + 1], "BY")) order = t[i].pos;
    }
    // An order that binds values of its own ("matches first") stays: the count runs with the
    // query's parameters, and without them the statement would hold fewer than it is given.
    if (orderBinds) order = -1;
    const QString body = sql.left(end);
    // New lines before the additions, so a trailing "--" comment cannot swallow them.
    return {QStringLiteral("SELECT COUNT(*) FROM (") + (order < 0 ? body : sql.left(order)) + QStringLiteral("\n)"),
            body + QStringLiteral("\nLIMIT ? OFFSET ?")};
}

} // namespace tb::dao
