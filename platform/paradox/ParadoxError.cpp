// ParadoxError: message assembly for the file layer's exception.
#include "platform/paradox/ParadoxError.h"

namespace qel::paradox {

ParadoxError::ParadoxError(ReadError kind, const std::filesystem::path& file, const std::string& message)
    : std::runtime_error(file.string() + ": " + message)
    , m_kind(kind)
    , m_file(file)
    , m_detail(message)
{
}

} // namespace qel::paradox
