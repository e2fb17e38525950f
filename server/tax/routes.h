#pragma once
#include "web/web_server.h"

namespace tax {

// The tax year's tab: the yearly attachment ใบแนบ ภ.ง.ด.1ก (list, export, PDF) and the
// withholding certificates (50 ทวิ).
void addTaxYearRoutes(web::WebServer& web);

// The month's withholding: its list, the per-person figure, the export and the apply.
void addMonthTaxRoutes(web::WebServer& web);

// The employees' declarations for a tax year (ล.ย.01).
void addProfileRoutes(web::WebServer& web);

// The call's tax year in either era ("2568" or "2025") as the Gregorian year; InvalidField when
// it is missing or no year of the ledger.
int taxYearOf(const web::Call& call, std::string_view name = "year");

}  // namespace tax
