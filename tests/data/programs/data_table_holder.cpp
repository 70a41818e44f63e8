// data_table_holder: a second process for the sharing tests. It opens one table of a
// catalogue directory the way the program does and holds it until its standard input closes.
// Usage: data_table_holder open|exclusive DIR NETDIR TABLE
//   open:      a shared open (as every running copy of the program holds its tables)
//   exclusive: the exclusive hold that adding an index takes
// The table password comes from QEL_TABLE_PASSWORD. Prints "ready" once the table is held, or
// "error: MESSAGE" and exits with status 1.
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/settings/TablePassword.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5 || (std::strcmp(argv[1], "open") != 0 && std::strcmp(argv[1], "exclusive") != 0)) {
        std::cerr << "usage: data_table_holder open|exclusive DIR NETDIR TABLE\n";
        return 2;
    }
    using namespace qel::data;
    try {
        Session().AddPassword(qel::settings::readTablePasswordSetting());
        Session().SetNetFileDir(argv[3]);
        TTable table;
        table.SetDatabaseName(argv[2]);
        table.SetTableName(argv[4]);
        table.SetExclusive(std::strcmp(argv[1], "exclusive") == 0);
        table.Open();
        std::cout << "ready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) { }
        table.Close();
    } catch (const std::exception& e) {
        std::cout << "error: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
