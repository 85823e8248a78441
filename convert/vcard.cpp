/*
 * Translates phone records to and from vCard text. On the way in, ReadVCards checks the frame of
 * BEGIN and END lines and hands the lines between them to one CardReader, which fills fields
 * through its RecordBuilder and moves to the memo what does not fit; for each card Start, Add and
 * Finish have to run in this order. On the way out, AppendVCard writes one card. DisplayName
 * serves both: the FN it gives on export is what Finish compares with on import, so a record's own
 * FN leaves nothing in the memo.
 */
#include "convert/vcard.h"

#include <algorithm>

#include "base/path.h"
#include "convert/content_line.h"
#include "convert/text.h"

namespace zk::convert {

namespace {

bool Has(const std::vector<std::string>& types, std::string_view type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// A telephone field with its TYPE value in vCard 3.0 and in 4.0. TelField must map both back to
// the same field, or an exported number would change its place on import.
struct Tel {
    int field;
    const char* types3;
    const char* types4;
};
constexpr Tel kTels[] = {
    {kPWork, "WORK,VOICE", "work,voice"},
    {kPHome, "HOME,VOICE", "home,voice"},
    {kPTech, "X-ZELKIT-TECH", "x-zelkit-tech"},
    {kPFax, "FAX", "fax"},
    {kPModem, "MODEM", "x-modem"},
};

// Returns the field a telephone of these types belongs in, or -1 (cell, pager, ...).
int TelField(const std::vector<std::string>& types) {
    // The order decides: the special kinds come before work and home, so work,fax is a fax. After
    // them, a type outside the five listed below, such as cell, gives no field even when it stands
    // beside work. A number with no types at all counts as a work telephone.
    if (Has(types, "x-zelkit-tech")) return kPTech;
    if (Has(types, "fax")) return kPFax;
    if (Has(types, "modem") || Has(types, "x-modem")) return kPModem;
    for (const std::string& t : types) {
        if (t != "work" && t != "home" && t != "voice" && t != "pref" && t != "msg") return -1;
    }
    if (Has(types, "home")) return kPHome;
    return kPWork;
}

// vCard lines are written whole, not folded: long lines are allowed, and address books in use
// (abook among them) read a folded line as two.
void AppendLine(std::string_view line, std::string* out) {
    out->append(line);
    out->append("\r\n");
}

void Property(std::string_view name, std::string_view value, bool semicolons, std::string* out) {
    std::string line(name);
    line += ':';
    AppendEscaped(Cp1252ToUtf8(value), semicolons, &line);
    AppendLine(line, out);
}

// Returns the properties whose values are lists of components, kept as written in the memo.
bool Structured(const std::string& name) {
    return name == "N" || name == "ADR" || name == "ORG" || name == "GENDER" ||
           name == "CLIENTPIDMAP";
}

class CardReader {
  public:
    CardReader(const std::string& file, Tally* tally)
        : file_(file), tally_(tally), builder_(Widths(), kNotes, tally) {}

    // Starts the next card.
    void Start() {
        // Clears only what the reader itself keeps. The builder is not touched, so the next card
        // relies on Take in Finish to leave it empty.
        haveN_ = haveAdr_ = haveOrg_ = haveNote_ = haveCategories_ = false;
        fn_.clear();
    }
    void Add(const ContentLine& line);
    PhoneRecord Finish();

  private:
    static std::vector<int> Widths() {
        std::vector<int> widths;
        for (int i = 0; i < kPhoneFieldCount; ++i) widths.push_back(PhoneFieldWidth(i));
        return widths;
    }
    // Returns a text value (or one component of a value) of line in Windows-1252: decoded
    // when quoted-printable, converted from UTF-8 unless its CHARSET is the code page's own or
    // Latin-1 (vCard 2.1).
    // A structured value moved whole keeps its escapes (unescape false).
    std::string Text(const ContentLine& line, std::string_view raw, bool unescape = true) {
        // Quoted-printable is undone first, because it hides the escapes and the real bytes; line
        // breaks come last, because unescaping creates them. J=C3=B6rg first gives the UTF-8 bytes
        // C3 B6, and then the single byte F6.
        std::string bytes = IsQuotedPrintable(line) ? DecodeQuotedPrintable(raw) : std::string(raw);
        std::string charset;
        for (const auto& [name, value] : line.params) {
            if (name == "CHARSET") charset = ToUpperAscii(value);
        }
        bool ansi = charset == "WINDOWS-1252" || charset == "CP1252" || charset == "ISO-8859-1" ||
                    charset == "LATIN1" || charset == "US-ASCII";
        std::string text = unescape ? UnescapeText(bytes) : bytes;
        return CrLfLines(ansi ? text : Utf8ToCp1252(text, &tally_->replaced));
    }
    void Move(const ContentLine& line) {
        std::string value = Text(line, line.value, !Structured(line.name));
        builder_.Move(CrLfLines(Utf8ToCp1252(line.written, &tally_->replaced)), value);
    }

    const std::string& file_;
    Tally* tally_;
    RecordBuilder builder_;
    // Set by the first property of each kind. A later one then misses its branch in Add, falls
    // through to the last else and is moved whole.
    bool haveN_ = false, haveAdr_ = false, haveOrg_ = false, haveNote_ = false,
         haveCategories_ = false;
    std::vector<ContentLine> fn_;
};

void CardReader::Add(const ContentLine& line) {
    const std::string& name = line.name;
    if (name == "VERSION" || name == "PRODID") return;  // of the file, not of the person
    bool whole = true;
    if (name == "N" && !haveN_) {
        haveN_ = true;
        auto parts = SplitUnescaped(line.value, ';');
        // The operator &= evaluates its right side every time, so later components still reach
        // their fields after an earlier one was cut; && would stop at the first failure.
        whole &= builder_.Put(kLname, Text(line, parts[0]));
        if (parts.size() > 1) whole &= builder_.Put(kFname, Text(line, parts[1]));
        for (size_t i = 2; i < parts.size(); ++i) whole &= parts[i].empty();
    } else if (name == "FN") {
        fn_.push_back(line);  // compared with the name the fields give, at the end
        return;
    } else if (name == "ORG" && !haveOrg_) {
        haveOrg_ = true;
        auto parts = SplitUnescaped(line.value, ';');
        whole &= builder_.Put(kCompany, Text(line, parts[0]));
        for (size_t i = 1; i < parts.size(); ++i) whole &= parts[i].empty();
    } else if (name == "ADR" && !haveAdr_) {
        haveAdr_ = true;
        auto parts = SplitUnescaped(line.value, ';');
        parts.resize(std::max<size_t>(parts.size(), 7));
        // The positions are those of the vCard standard: post office box, extended address,
        // street, city, region, postal code, country. Box and country have no field, so either
        // one, when filled, sends the whole address to the memo as well.
        constexpr int kAdrFields[] = {-1, kAddr2, kAddr1, kCity, kState, kZip, -1};
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i < 7 && kAdrFields[i] >= 0) {
                whole &= builder_.Put(kAdrFields[i], Text(line, parts[i]));
            } else {
                whole &= parts[i].empty();
            }
        }
        // Its kind (home, work, postal) is not kept: a record has the one address.
    } else if (name == "TEL") {
        int field = TelField(ParamValues(line, "TYPE"));
        std::string value = Text(line, line.value);
        if (value.rfind("tel:", 0) == 0) value.erase(0, 4);
        // The checks run from left to right: Put must not see a field of -1, nor overwrite the
        // number that came first. The second of two work numbers is therefore moved.
        whole = field >= 0 && builder_.Empty(field) && builder_.Put(field, value);
    } else if (name == "CATEGORIES" && !haveCategories_) {
        haveCategories_ = true;
        auto parts = SplitUnescaped(line.value, ',');
        whole = parts.size() == 1 && builder_.Put(kCategory, Text(line, parts[0]));
        // With several categories the size check above fails before Put runs, so the first
        // category is put here while the whole list goes to the memo. After a single value that
        // was merely cut, the field already holds its start and is left alone.
        if (!whole && builder_.Empty(kCategory)) builder_.Put(kCategory, Text(line, parts[0]));
    } else if (name == "X-ZELKIT-CONTACT") {
        whole = builder_.Empty(kContact) && builder_.Put(kContact, Text(line, line.value));
    } else if (name == "NOTE" && !haveNote_) {
        haveNote_ = true;
        builder_.SetMemoText(Text(line, line.value));
    } else {
        whole = false;
    }
    if (!whole) Move(line);
}

PhoneRecord CardReader::Finish() {
    // FN is the name the fields give; a card without N gives its FN as the last name.
    for (const ContentLine& fn : fn_) {
        std::string value = Text(fn, fn.value);
        if (!haveN_ && builder_.Empty(kFname) && builder_.Empty(kLname)) {
            haveN_ = true;
            if (builder_.Put(kLname, value)) continue;
            Move(fn);
            continue;
        }
        // The comparison uses the values as the fields now hold them, so a name that was cut no
        // longer equals its FN, and the full FN goes to the memo.
        PhoneRecord shown(kPhoneFieldCount);
        for (int i = 0; i < kPhoneFieldCount; ++i) shown[i] = builder_.Value(i);
        if (value != DisplayName(shown)) Move(fn);
    }
    ++tally_->records;
    return builder_.Take();
}

}  // namespace

std::string DisplayName(const PhoneRecord& r) {
    std::string name = r[kFname];
    if (!name.empty() && !r[kLname].empty()) name += ' ';
    name += r[kLname];
    // Falls back to the company and then to the contact, so a record without a person's name can
    // still have an FN; with all four fields empty the result is empty.
    if (name.empty()) name = r[kCompany];
    if (name.empty()) name = r[kContact];
    return name;
}

void AppendVCard(const PhoneRecord& r, int version, std::string* out,
                 const std::vector<std::pair<std::string, std::string>>& extra) {
    bool v4 = version == 4;
    out->append("BEGIN:VCARD\r\n");
    out->append(v4 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n");
    std::string n = "N:";
    AppendEscaped(Cp1252ToUtf8(r[kLname]), true, &n);
    n += ';';
    AppendEscaped(Cp1252ToUtf8(r[kFname]), true, &n);
    n += ";;;";
    AppendLine(n, out);
    // In plain text values a semicolon is escaped for 3.0 but not for 4.0. In N, ADR and ORG it is
    // escaped for both, since a bare one there separates components.
    Property("FN", DisplayName(r), !v4, out);
    if (!r[kCompany].empty()) Property("ORG", r[kCompany], true, out);
    if (!r[kAddr1].empty() || !r[kAddr2].empty() || !r[kCity].empty() || !r[kState].empty() ||
        !r[kZip].empty()) {
        // The empty first component and the semicolon after kZip stand for box and country:
        // ADR:;Suite 5;1 Main St;Springfield;IL;62701; has seven components.
        std::string adr = "ADR:;";
        for (int field : {kAddr2, kAddr1, kCity, kState, kZip}) {
            AppendEscaped(Cp1252ToUtf8(r[field]), true, &adr);
            adr += ';';
        }
        AppendLine(adr, out);
    }
    for (const Tel& tel : kTels) {
        if (r[tel.field].empty()) continue;
        Property(std::string("TEL;TYPE=") + (v4 ? tel.types4 : tel.types3), r[tel.field], !v4, out);
    }
    if (!r[kCategory].empty()) Property("CATEGORIES", r[kCategory], !v4, out);
    if (!r[kContact].empty()) Property("X-ZELKIT-CONTACT", r[kContact], !v4, out);
    for (const auto& [name, value] : extra) Property(name, value, !v4, out);
    if (!r[kNotes].empty()) Property("NOTE", r[kNotes], !v4, out);
    out->append("END:VCARD\r\n");
}

std::vector<PhoneRecord> ReadVCards(std::string_view text, const std::string& file, Tally* tally) {
    ContentLineReader reader(text, file);
    ContentLine l;
    auto isBegin = [](const ContentLine& line, const char* what) {
        return line.name == "BEGIN" && EqualsNoCaseView(line.value, what);
    };
    if (!reader.Next(&l)) throw InputError(file, 1, "not a vCard file: it is empty");
    if (!isBegin(l, "VCARD")) {
        throw InputError(file, l.line,
                         isBegin(l, "VCALENDAR")
                             ? "an iCalendar file, not a vCard file"
                             : "not a vCard file: it does not begin with BEGIN:VCARD");
    }
    std::vector<PhoneRecord> records;
    CardReader card(file, tally);
    do {
        if (!isBegin(l, "VCARD")) {
            throw InputError(file, l.line, l.name + " outside a vCard (after END:VCARD)");
        }
        // Kept because l moves on: an unclosed card is reported at the line where it began, not
        // where the reader noticed it.
        int begin = l.line;
        card.Start();
        for (;;) {
            if (!reader.Next(&l)) {
                throw InputError(file, begin,
                                 "the vCard begun here has no END:VCARD: the file is cut short");
            }
            if (isBegin(l, "VCARD")) {
                throw InputError(file, begin,
                                 "the vCard begun here has no END:VCARD before the next one "
                                 "(line " +
                                     std::to_string(l.line) + ")");
            }
            if (l.name == "END") {
                if (!EqualsNoCaseView(l.value, "VCARD")) {
                    throw InputError(file, l.line, "END:" + l.value + " in a vCard");
                }
                break;
            }
            card.Add(l);
        }
        records.push_back(card.Finish());
    } while (reader.Next(&l));
    return records;
}

}  // namespace zk::convert
