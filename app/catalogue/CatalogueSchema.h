// CatalogueSchema: the four tables of the catalogue, their fields and keys, in one place for the
// program, the tools that write catalogues and the tests' fixtures:
//   MATERIAL.DB  ID long (key), Name A60, Type A40, Odour memo, Creat1 A40, Desin1 A40,
//                Glasw1 A40, Composition memo, literature memo, MaterialID A12
//   SUPPLIER.DB  ID long (key), Name A60, Address A60, City A40, Country A40, Phone A30
//   MATSUPP.DB   MaterialID long, SupplierID long (key of both), SupplierType A1
//   SYNON.DB     MaterialID long, Pos long (key of both), Name A74, SF A74
// Every integer field is a 32-bit long; text sorts in the Windows international order.
// Usage: auto layout = catalogueTableLayout("SYNON.DB"); layout.password = "amber5"; writeTable(..., layout, rows);
#pragma once

#include "platform/paradox/write/TableWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace qel::catalogue {

// The file names of the four tables, in the order they are written: "MATERIAL.DB", "SUPPLIER.DB",
// "MATSUPP.DB", "SYNON.DB".
const std::vector<std::string>& catalogueTableNames();

// The definition of one table by its file name, without regard to case; no password, and the
// table name in the header is fileName as given. Throws std::invalid_argument for another name.
paradox::TableLayout catalogueTableLayout(std::string_view fileName);

} // namespace qel::catalogue
