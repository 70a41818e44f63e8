// fuzz_paradox_reader: libFuzzer entry for the Paradox table reader.
// Input: the bytes of a .DB file, optionally followed by the separator "\n--MB--\n" and the
// bytes of its .MB file. The table is opened with a fixed password ("123", the samples'
// password) and every value is read; any ParadoxError is an expected outcome, anything else
// (a crash, a sanitizer report, another exception) is a finding.
// Usage: fuzz_paradox_reader CORPUS_DIR   (see scripts/fuzz.sh)
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/read/ParadoxTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::string_view Separator = "\n--MB--\n";
    const auto* end = data + size;
    const auto* sep = std::search(data, end, Separator.begin(), Separator.end());
    std::vector<std::uint8_t> db(data, sep);
    std::optional<std::vector<std::uint8_t>> mb;
    if (sep != end) {
        mb.emplace(sep + Separator.size(), end);
    }
    try {
        const auto table = qel::paradox::ParadoxTable::openFromBytes("fuzz.db", std::move(db), std::move(mb), "123");
        std::size_t sink = 0;
        for (std::size_t r = 0; r < table->recordCount(); ++r) {
            for (std::size_t f = 0; f < table->fields().size(); ++f) {
                try {
                    sink += table->text(r, f).size();
                    sink += table->isNull(r, f) ? 1 : 0;
                    sink += static_cast<std::size_t>(table->integer(r, f));
                } catch (const qel::paradox::ParadoxError&) {
                    // A bad blob reference fails that value only; go on with the others.
                }
            }
        }
        (void)sink;
    } catch (const qel::paradox::ParadoxError&) {
    }
    return 0;
}
