// EDatabaseError: the one exception type of the dataset layer (session, database, tables,
// queries). Errors from the Paradox file layer are wrapped with their message, which already
// names the file; the layer's own errors name the table or dataset at fault.
// Usage: try { table->Open(); } catch (const EDatabaseError& e) { show(e.what()); }
#pragma once

#include <stdexcept>
#include <string>

namespace qel::data {

class EDatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace qel::data
