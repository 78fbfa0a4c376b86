#pragma once
// Reading a data table (content/tables/<name>.json) into a record with a Fields member, with the
// file and JSON path in every content error. Every row must carry every column: a column left
// out would silently read as 0.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/core/FieldIO.h"
#include "engine/core/Resources.h"

namespace kz::tables {

inline std::string FileOf(const std::string& name) { return "tables/" + name + ".json"; }

struct ColumnNames {
    std::vector<const char*> names;
    template <class T>
    void operator()(const char* name, T&) {
        names.push_back(name);
    }
};

/// `ctx` must name the file of `name`; it is left at "$" for the caller's own checks.
template <class Table>
std::shared_ptr<Table> Read(eng::Resources& res, const std::string& name, eng::ReadContext& ctx) {
    const nlohmann::json j = res.ReadJson(FileOf(name));
    auto table = std::make_shared<Table>();
    eng::fields::Read(j, *table, ctx);
    const auto rows = j.find("param");
    if (rows == j.end() || !rows->is_array()) ctx.Fail("expected \"param\", the list of rows");
    typename Table::Param probe;
    ColumnNames columns;
    probe.Fields(columns);
    for (size_t i = 0; i < rows->size(); ++i) {
        for (const char* column : columns.names) {
            if (!(*rows)[i].contains(column)) {
                eng::fields::PathScope scope(ctx, ".param[" + std::to_string(i) + "]");
                ctx.Fail(std::string("the row has no \"") + column + "\"");
            }
        }
    }
    return table;
}

}  // namespace kz::tables
