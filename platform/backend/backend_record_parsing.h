#pragma once

#include "platform/backend/backend_records.h"
#include "platform/core/result.h"

namespace Platform::Backend {

/// Readers of the service's replies. Each checks the fields the game uses and fails with a clear
/// message on anything else; fields it does not use are ignored. Any thread.
Result<LoginResult> ParseLoginResult(const nlohmann::json& reply, std::string& sessionTicket);
Result<ExecuteFunctionResult> ParseExecuteFunctionResult(const nlohmann::json& reply);
Result<InventoryResult> ParseInventoryResult(const nlohmann::json& reply);
Result<CatalogResult> ParseCatalogResult(const nlohmann::json& reply);
Result<StoreResult> ParseStoreResult(const nlohmann::json& reply);
Result<ContentUrlResult> ParseContentUrlResult(const nlohmann::json& reply);
Result<CurrencyChangeResult> ParseCurrencyChangeResult(const nlohmann::json& reply);
Result<TitleDataResult> ParseTitleDataResult(const nlohmann::json& reply);
Result<PushRegistrationResult> ParsePushRegistrationResult(const nlohmann::json& reply);
Result<EventsResult> ParseEventsResult(const nlohmann::json& reply);
Result<AnalyticsProfile> ParseAnalyticsProfile(const nlohmann::json& reply);
Result<InboxResult> ParseInboxResult(const nlohmann::json& reply);

/// The error record of a failed reply; fields that are missing are filled from the HTTP status.
BackendError ParseErrorReply(int httpStatus, const std::string& body);

} // namespace Platform::Backend
