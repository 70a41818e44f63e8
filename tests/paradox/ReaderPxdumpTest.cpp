// pxdump, the developer's dump tool: record lines with escapes, header facts, errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ToolRun
{
    // Stays -1 when the command could not be started or did not exit normally, for example when a
    // signal ended it.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool through the shell: stdout comes through the pipe, stderr through a temporary file
// read afterwards. The shell splits args at spaces, so "--header x.db" arrives as two arguments;
// password stands in single quotes and must not contain one.
ToolRun pxdump(const std::string& args, const std::string& password)
{
    const std::string tool = std::string(QEL_BIN_DIR) + "/pxdump";
    const auto errFile = std::filesystem::temp_directory_path() / ("qel-pxdump-" + std::to_string(::getpid()));
    // With XDG_CONFIG_HOME removed and HOME pointing nowhere, a password file of the person
    // running the tests cannot affect the result.
    const std::string cmd = "env -u XDG_CONFIG_HOME HOME=/nonexistent QEL_TABLE_PASSWORD='" + password + "' " + tool
        + " " + args + " 2>" + errFile.string();
    ToolRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) {
        return r;
    }
    std::array<char, 4096> buf {};
    std::size_t n = 0;
    // The pipe is read to its end before pclose, which waits for the tool; a tool with much output
    // could otherwise block on a full pipe.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) {
        r.out.append(buf.data(), n);
    }
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* e = std::fopen(errFile.c_str(), "r")) {
        while ((n = std::fread(buf.data(), 1, buf.size(), e)) > 0) {
            r.err.append(buf.data(), n);
        }
        std::fclose(e);
    }
    std::filesystem::remove(errFile);
    return r;
}

std::string sample(const std::string& rel)
{
    return std::string(QEL_SAMPLES_DIR) + "/" + rel;
}

} // namespace

TEST(ReaderPxdump, RecordsHeaderFactsAndErrors)
{
    if (!std::filesystem::exists(std::string(QEL_BIN_DIR) + "/pxdump")) {
        GTEST_SKIP() << "pxdump is not built";
    }
    const struct
    {
        const char* args;
        const char* password;
        int status;
        // Each piece may stand anywhere in the output. A "\\n" in a piece is a backslash and an n,
        // the way the dump writes a line break inside a value, while "\n" ends a record's line.
        std::vector<const char*> outContains;
        const char* errContains;
    } cases[] = {
        { "fields/long.db", "", 0, { "Id\tLONG\n1\t1\n2\t2\n3\t\n" }, "" },
        { "fields/memo.db", "", 0, { "Id\tMEMO\n", "\n2\t01234567890\\n\n" }, "" },
        { "db/HERCULES.DB", "", 0, { "CUSTTF_HEADER\t<TABLE BORDER=2>\\n<TR>" }, "" },
        { "encrypt/encrypted.db", "123", 0, { "Id\tText\n", "4\tLast one\n" }, "" },
        { "encrypt/encrypted.db", "wrong", 1, {}, "password does not fit" },
        { "no/such/file.db", "", 1, {}, "does not exist" },
        { "--header fields/bcd.db",
          "",
          0,
          { "table name: bcd\n",
            "version: 5.x (11)\n",
            "block size: 2048\n",
            "record count: 3\n",
            "key fields: 0\n",
            "sort order: 0x00 ascii\n",
            "code page: 850\n",
            "encrypted: no\n",
            "field 3: C, bcd, 32\n" },
          "" },
        { "--header encrypt/encrypted35.db", "", 0, { "version: 3.5 (4)\n", "encrypted: yes\n" }, "" },
        { "--header db/AREACODES.XG0",
          "",
          0,
          { "file type: 8 ", "index name: ste\n", "field numbers: 2 2 3\n", "field 2: AC, alpha, 5\n" },
          "" },
        { "--header db/CUSTOMER.PX", "", 0, { "file type: 1 ", "field 1: , autoinc, 4\n" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string args = c.args;
        // The sample folder goes in front of the last word only: "--header fields/bcd.db" splits
        // after the space at index 8, and a row without a space is all path.
        const auto space = args.rfind(' ');
        args = (space == std::string::npos ? "" : args.substr(0, space + 1))
            + sample(space == std::string::npos ? args : args.substr(space + 1));
        const ToolRun r = pxdump(args, c.password);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const char* piece : c.outContains) {
            EXPECT_NE(r.out.find(piece), std::string::npos) << "missing: " << piece << "\nin:\n"
                                                            << r.out.substr(0, 600);
        }
        // Searching for an empty piece always succeeds, so a row that gives none accepts any
        // stderr.
        EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
        if (c.status != 0) {
            EXPECT_TRUE(r.out.empty());
            // Applies to each failing row, so the tool's own messages for these rows must not use
            // the word "wrong" either.
            EXPECT_EQ(r.err.find("wrong"), std::string::npos) << "the password is shown";
        }
    }
}
