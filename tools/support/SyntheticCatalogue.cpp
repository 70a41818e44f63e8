// SyntheticCatalogue: deterministic generation from a fixed seed.
#include "tools/support/SyntheticCatalogue.h"

#include "platform/paradox/AsciiCase.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace qel::tools {

namespace {

// Builds a catalogue from one seeded random generator: first the suppliers, then each perfume
// followed by its links and perhaps a synonym. Every random choice goes through Words, whose state
// advances with each draw, so adding, removing or reordering a draw changes everything generated
// after it. The tables here supply the syllables, types and scent notes.
constexpr std::array<const char*, 16> Syllables
    = { "am", "bre", "cor", "dé", "el", "fa", "gri", "hel", "is", "jo", "lu", "mar", "no", "or", "pé", "ru" };
constexpr std::array<const char*, 6> Types
    = { "Eau de Parfum", "Eau de Toilette", "Extrait", "Eau de Cologne", "Parfum", "Eau Fraîche" };
constexpr std::array<const char*, 12> Notes
    = { "bergamot", "jasmine", "rose",       "oakmoss", "labdanum", "vetiver",
        "orris",    "vanilla", "sandalwood", "musk",    "neroli",   "tonka bean" };

class Words
{
public:
    explicit Words(std::uint32_t seed)
        : m_rng(seed)
    {
    }
    // Returns 0 to n - 1; n must be positive. The remainder is taken directly because the standard
    // fixes the output of mt19937 but not that of its distributions, which may differ between
    // libraries.
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<std::uint32_t>(n)); }
    // Joins two or three syllables, with repeats allowed, and capitalises the first byte. Each
    // syllable must begin with an ASCII letter, since a multi-byte first character could not be
    // handled this way.
    std::string word()
    {
        std::string w;
        const int n = 2 + pick(2);
        for (int i = 0; i < n; ++i) {
            w += Syllables[static_cast<std::size_t>(pick(static_cast<int>(Syllables.size())))];
        }
        w[0] = qel::paradox::upperAscii(w[0]);
        return w;
    }
    // Picks are independent, so a note may appear twice in one list.
    std::string notes(int count)
    {
        std::string s;
        for (int i = 0; i < count; ++i) {
            s += (i ? ", " : "");
            s += Notes[static_cast<std::size_t>(pick(static_cast<int>(Notes.size())))];
        }
        return s;
    }

private:
    std::mt19937 m_rng;
};

} // namespace

CatalogueData makeSyntheticCatalogue(int perfumeCount)
{
    CatalogueData data;
    Words w(20240611);
    // At least one firm, so that pick(firmCount) below has a valid range: 9 perfumes give 1 firm,
    // 25 give 2.
    const int firmCount = std::max(1, perfumeCount / 10);
    data.suppliers.reserve(static_cast<std::size_t>(firmCount));
    for (int f = 1; f <= firmCount; ++f) {
        SupplierRecord s;
        s.id = f;
        s.name = "Maison ";
        s.name += w.word();
        s.name += " " + std::to_string(f);
        s.address = std::to_string(1 + w.pick(200));
        s.address += ", rue ";
        s.address += w.word();
        s.city = w.word();
        s.country = w.pick(3) ? "France" : "Italy";
        s.phone = "+33 1 " + std::to_string(40000000 + f);
        data.suppliers.push_back(std::move(s));
    }
    data.perfumes.reserve(static_cast<std::size_t>(perfumeCount));
    for (int id = 1; id <= perfumeCount; ++id) {
        PerfumeRecord p;
        p.id = id;
        p.name = w.word();
        p.name += " ";
        p.name += w.word();
        p.type = Types[static_cast<std::size_t>(w.pick(static_cast<int>(Types.size())))];
        // One draw per statement: the order of draws, and so the catalogue, must not depend on
        // the compiler's order of evaluating operands.
        if (w.pick(8)) {
            p.odour = "A ";
            p.odour += w.word();
            p.odour += " accord of ";
            // The count, 2 to 5, is drawn before the notes themselves.
            p.odour += w.notes(2 + w.pick(4));
            p.odour += ".";
        } else {
            p.odour = "Soft.";
        }
        p.creator = w.word();
        p.creator += " ";
        p.creator += w.word();
        // About one perfume in four keeps an empty designer.
        if (w.pick(4)) {
            p.designer = w.word();
            p.designer += " ";
            p.designer += w.word();
        }
        p.glassware = "Verrerie ";
        p.glassware += w.word();
        p.composition = "Top: ";
        p.composition += w.notes(3);
        p.composition += ".\nHeart: ";
        p.composition += w.notes(3);
        p.composition += ".\nBase: ";
        p.composition += w.notes(3);
        p.composition += ".";
        // The second draw happens only when the first is not 0. The usual result is 0 to 3
        // paragraphs, and 0 leaves the literature empty.
        const int paragraphs = w.pick(25) == 0 ? 60 : w.pick(4);
        for (int i = 0; i < paragraphs; ++i) {
            std::string& lit = p.literature;
            if (i) {
                lit += "\n";
            }
            lit += w.word();
            lit += ", ";
            // One byte is a whole letter here because words start with an ASCII capital.
            lit += w.word().substr(0, 1);
            lit += ".: ";
            lit += w.word();
            lit += " ";
            lit += w.word();
            lit += ". Paris ";
            lit += std::to_string(1900 + w.pick(100));
            lit += ", p. ";
            lit += std::to_string(1 + w.pick(300));
            lit += ".";
        }
        char code[16];
        // Pads to six digits: 42 becomes QP-000042. Larger IDs simply grow longer, and the buffer
        // has room for any positive int.
        std::snprintf(code, sizeof code, "QP-%06d", id);
        p.materialCode = code;
        data.perfumes.push_back(std::move(p));

        const int linkCount = 1 + w.pick(4);
        std::vector<int> firms;
        // The cap on the number of firms lets the loop end: with 15 perfumes there is one firm,
        // and four distinct ones could never be found.
        while (static_cast<int>(firms.size()) < std::min(linkCount, firmCount)) {
            const int f = 1 + w.pick(firmCount);
            if (std::find(firms.begin(), firms.end(), f) == firms.end()) {
                firms.push_back(f);
            }
        }
        // From 100,000 perfumes on, firm 1 also sells every 20th perfume: one firm with at
        // least 5,000 links, for the supplier sheet's benchmark.
        if (perfumeCount >= 100000 && id % 20 == 0 && std::find(firms.begin(), firms.end(), 1) == firms.end()) {
            // Added last, so the firm drawn first keeps its place as the brand.
            firms.push_back(1);
        }
        for (std::size_t i = 0; i < firms.size(); ++i) {
            // firms holds at least one entry, so each perfume gets exactly one "B" link.
            data.links.push_back({ id, firms[i], i == 0 ? "B" : "S" });
        }
        if (w.pick(5) == 0) {
            // The name is read from the stored record because p was moved from above.
            data.synonyms.push_back({ id, 1, data.perfumes.back().name + " (export)", "export name" });
        }
    }
    return data;
}

} // namespace qel::tools
