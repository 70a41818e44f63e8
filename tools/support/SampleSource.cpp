// SampleSource: TSV parsing of the sample catalogue's source files.
#include "tools/support/SampleSource.h"

#include <charconv>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qel::tools {

namespace {

// Reads four tab-separated files into one CatalogueData. Each file passes through a TsvFile, which
// checks the header for the required columns, splits and unescapes each record, and keeps its line
// number for messages. The loader then fetches cells by column name, so the columns of a file may
// stand in any order. The first problem throws and ends the load, so no partly filled catalogue is
// returned. Finding the folder is a separate step that reports failure by an empty path.
std::string unescape(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        // A character other than n or t stands for itself, which is how a doubled backslash
        // becomes one. The index has already moved past it, so in \\n the second backslash is not
        // taken as the start of a newline.
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

// Splits first and unescapes each piece afterwards, so an escaped tab inside a field does not
// divide it. Empty fields are kept: "a", tab, tab, "b" gives three fields, and an empty line gives
// one empty field.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
        if (tab == std::string::npos) {
            return out;
        }
        start = tab + 1;
    }
}

// Rows of one file as column name -> value, with the file and line for messages.
class TsvFile
{
public:
    // Reads the whole file at once; a constructed object has passed the header and field-count
    // checks. Numbers are parsed later, when number() is called.
    TsvFile(const std::filesystem::path& file, std::vector<std::string> required)
        : m_file(file)
    {
        std::ifstream in(file);
        if (!in) {
            throw std::runtime_error(file.string() + ": cannot open the file");
        }
        std::string line;
        if (!std::getline(in, line)) {
            throw std::runtime_error(file.string() + ": the file is empty");
        }
        m_columns = splitTabs(line);
        for (const auto& name : required) {
            bool found = false;
            for (std::size_t i = 0; i < m_columns.size(); ++i) {
                if (m_columns[i] == name) {
                    // Only required columns are indexed; others may be present and are ignored. If
                    // a name occurs twice in the header, the later column wins.
                    m_index[name] = i;
                    found = true;
                }
            }
            if (!found) {
                throw std::runtime_error(file.string() + ": no column \"" + name + "\"");
            }
        }
        int lineNumber = 1;
        while (std::getline(in, line)) {
            ++lineNumber;
            // The carriage return of a CRLF ending would otherwise stay in the last field, and a
            // line holding nothing else would not count as blank.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.empty()) {
                continue;
            }
            auto fields = splitTabs(line);
            if (fields.size() != m_columns.size()) {
                throw std::runtime_error(file.string() + ":" + std::to_string(lineNumber) + ": "
                                         + std::to_string(fields.size()) + " fields, the header has "
                                         + std::to_string(m_columns.size()));
            }
            // The two vectors grow together: m_lines[row] is the source line of m_rows[row].
            m_rows.push_back(std::move(fields));
            m_lines.push_back(lineNumber);
        }
    }

    std::size_t size() const { return m_rows.size(); }
    // The column must be one of those passed as required, otherwise at() throws std::out_of_range.
    // The row is not range-checked. The reference points into this object and lives no longer than
    // it.
    const std::string& text(std::size_t row, const std::string& column) const
    {
        return m_rows[row][m_index.at(column)];
    }
    std::int32_t number(std::size_t row, const std::string& column) const
    {
        const std::string& s = text(row, column);
        std::int32_t v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // Parsing must use up the whole field: "12a", " 12", "+12" and an empty field are refused,
        // as is a value outside 32 bits. A leading minus is accepted.
        if (ec != std::errc() || end != s.data() + s.size()) {
            throw std::runtime_error(m_file.string() + ":" + std::to_string(m_lines[row]) + ": " + column
                                     + " is not a whole number: \"" + s + "\"");
        }
        return v;
    }

private:
    std::filesystem::path m_file;
    std::vector<std::string> m_columns;
    std::map<std::string, std::size_t> m_index;
    std::vector<std::vector<std::string>> m_rows;
    std::vector<int> m_lines;
};

} // namespace

CatalogueData loadSampleSource(const std::filesystem::path& directory)
{
    CatalogueData data;
    const TsvFile material(
        directory / "material.tsv",
        { "ID", "Name", "Type", "Odour", "Creat1", "Desin1", "Glasw1", "Composition", "literature", "MaterialID" });
    for (std::size_t r = 0; r < material.size(); ++r) {
        // The values are matched to the record's members by position, so their order here matters,
        // unlike the order of columns in the file.
        data.perfumes.push_back({ material.number(r, "ID"),
                                  material.text(r, "Name"),
                                  material.text(r, "Type"),
                                  material.text(r, "Odour"),
                                  material.text(r, "Creat1"),
                                  material.text(r, "Desin1"),
                                  material.text(r, "Glasw1"),
                                  material.text(r, "Composition"),
                                  material.text(r, "literature"),
                                  material.text(r, "MaterialID") });
    }
    const TsvFile supplier(directory / "supplier.tsv", { "ID", "Name", "Address", "City", "Country", "Phone" });
    for (std::size_t r = 0; r < supplier.size(); ++r) {
        data.suppliers.push_back({ supplier.number(r, "ID"),
                                   supplier.text(r, "Name"),
                                   supplier.text(r, "Address"),
                                   supplier.text(r, "City"),
                                   supplier.text(r, "Country"),
                                   supplier.text(r, "Phone") });
    }
    const TsvFile links(directory / "matsupp.tsv", { "MaterialID", "SupplierID", "SupplierType" });
    for (std::size_t r = 0; r < links.size(); ++r) {
        // Both IDs are only parsed, not looked up among the perfumes and suppliers read above.
        data.links.push_back(
            { links.number(r, "MaterialID"), links.number(r, "SupplierID"), links.text(r, "SupplierType") });
    }
    const TsvFile synonyms(directory / "synon.tsv", { "MaterialID", "Pos", "Name", "SF" });
    for (std::size_t r = 0; r < synonyms.size(); ++r) {
        data.synonyms.push_back({ synonyms.number(r, "MaterialID"),
                                  synonyms.number(r, "Pos"),
                                  synonyms.text(r, "Name"),
                                  synonyms.text(r, "SF") });
    }
    return data;
}

std::filesystem::path findSampleSource(const std::filesystem::path& programFile)
{
    std::error_code ec;
    // The error-code overload returns an empty path on failure instead of throwing; the first
    // candidate then becomes the relative path "sample".
    const std::filesystem::path program = std::filesystem::weakly_canonical(programFile, ec);
    // Three steps up drop the program name, bin and the build folder: /src/build/bin/tool leads to
    // /src/sample.
    const std::filesystem::path candidates[] = {
        program.parent_path().parent_path().parent_path() / "sample",
        std::filesystem::current_path(ec) / "sample",
    };
    for (const auto& c : candidates) {
        if (std::filesystem::exists(c / "material.tsv", ec)) {
            return c;
        }
    }
    return {};
}

} // namespace qel::tools
