/*
 * Plays an app store locally: it sells products from a JSON catalogue, records orders on disk and
 * signs a receipt for each approved one. InitiatePurchase creates an order, Decide obtains an
 * answer, Answer records it, and Deliver hands an approved order to the listener, whose Complete
 * leads to ConfirmPendingPurchase. The shared field asking holds the id of the order being decided
 * and keeps purchases to one at a time. Listener calls are posted through Later, so they run after
 * the call that caused them. Initialize has to come first, since it fills the product list that
 * the other steps search.
 */
#include "platform/purchasing/sandbox_store.h"

#include "platform/core/base64.h"
#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"

#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Platform::Purchasing {
namespace {

Result<std::string> ReadText(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on disk, without newline conversion.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Error{fmt::format("Sandbox store: cannot read {0}", file.string())};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::UtcNow().time_since_epoch()).count();
}

} // namespace

// Reads the catalogue, then the key, then opens the orders, and returns the first failure. The
// orders file comes last, so a bad catalogue or key does not create a database.
Result<std::shared_ptr<SandboxStore>> SandboxStore::Open(SandboxSettings settings) {
    auto productsText = ReadText(settings.productsFile);
    if (!productsText) {
        return Error{productsText.ErrorMessage()};
    }
    // With exceptions off, malformed JSON gives a discarded value that is not an object, so it
    // ends in the same error as a missing list.
    auto document = nlohmann::json::parse(productsText.Value(), nullptr, false);
    std::vector<Offer> catalogue;
    const nlohmann::json* list =
        document.is_object() && document.contains("Products") ? &document["Products"] : nullptr;
    if (list == nullptr || !list->is_array()) {
        return Error{fmt::format("Sandbox store: {0} must be an object with a 'Products' list",
                                 settings.productsFile.string())};
    }
    for (const auto& entry : *list) {
        // The object test must come first because value() throws on other types. A missing key
        // yields null, which fails its type test. One bad entry rejects the whole catalogue; a
        // price of 0 passes, -0.5 does not.
        bool valid = entry.is_object() && entry.value("Id", nlohmann::json()).is_string() &&
                     entry.value("Title", nlohmann::json()).is_string() &&
                     entry.value("Price", nlohmann::json()).is_number() &&
                     entry.value("PriceText", nlohmann::json()).is_string() &&
                     entry.value("Currency", nlohmann::json()).is_string();
        if (!valid || entry["Price"].get<double>() < 0) {
            return Error{fmt::format("Sandbox store: {0}: every product needs 'Id', 'Title', 'PriceText', "
                                     "'Currency' (texts) and 'Price' (a number from 0), not {1}",
                                     settings.productsFile.string(), entry.dump())};
        }
        // The inner values follow the field order of ProductMetadata: price text, price, currency,
        // title. Three of them are strings, so a swap would still compile.
        catalogue.push_back({entry["Id"].get<std::string>(),
                             {entry["PriceText"].get<std::string>(), entry["Price"].get<double>(),
                              entry["Currency"].get<std::string>(), entry["Title"].get<std::string>()}});
    }
    auto pem = ReadText(settings.keyFile);
    if (!pem) {
        return Error{pem.ErrorMessage()};
    }
    auto key = Crypto::Ed25519SigningKey::FromPem(pem.Value());
    if (!key) {
        return Error{fmt::format("Sandbox store: {0}: {1}", settings.keyFile.string(), key.ErrorMessage())};
    }
    auto orders = SandboxOrders::Open(settings.ordersFile);
    if (!orders) {
        return Error{orders.ErrorMessage()};
    }
    // The store must live in a shared_ptr, because its posted callbacks reach it through
    // weak_from_this().
    return std::shared_ptr<SandboxStore>(new SandboxStore(std::move(settings), std::move(catalogue),
                                                          std::move(key.Value()), std::move(orders.Value())));
}

SandboxStore::SandboxStore(SandboxSettings settings, std::vector<Offer> catalogue,
                           Crypto::Ed25519SigningKey key, std::unique_ptr<SandboxOrders> orders)
    : settings(std::move(settings)), catalogue(std::move(catalogue)), key(std::move(key)),
      orders(std::move(orders)) {}

void SandboxStore::Initialize(std::weak_ptr<IStoreListener> newListener,
                              const ConfigurationBuilder& builder) {
    listener = std::move(newListener);
    products.clear();
    for (const auto& definition : builder.Products()) {
        auto named = definition.storeSpecificIds.find(STORE_NAME);
        // The catalogue is searched by the id listed under STORE_NAME, or by the game's own id if
        // there is none. The resulting product keeps the game's definition, so later lookups use
        // the game's id. A product without a matching offer is left out.
        const std::string& id = named != definition.storeSpecificIds.end() ? named->second : definition.id;
        for (const auto& offer : catalogue) {
            if (offer.id == id) {
                products.push_back({definition, offer.metadata, "", "", "", ""});
            }
        }
    }
    if (products.empty()) {
        Later([](IStoreListener& l) {
            l.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        });
        return;
    }
    // Set before the callback is posted, so a purchase started from inside OnInitialized is
    // accepted.
    initialized = true;
    Later([weak = weak_from_this()](IStoreListener& l) {
        if (auto self = weak.lock()) {
            // The listener receives the controller before Resume brings back old orders, so it can
            // already confirm them. If the listener is gone, neither happens and the orders stay
            // on file.
            l.OnInitialized(*self);
            self->Resume();
        }
    });
}

// The pointer refers into products and is valid only until Initialize rebuilds that list; code
// that runs later takes a copy of the product.
const Product* SandboxStore::Find(const std::string& productId) const {
    for (const auto& product : products) {
        if (product.definition.id == productId) {
            return &product;
        }
    }
    return nullptr;
}

void SandboxStore::Resume() {
    // Paid orders the game never completed come back first: they are the player's money.
    if (auto approved = orders->InState(OrderState::Approved)) {
        for (const auto& order : approved.Value()) {
            Log::Info(fmt::format("Sandbox store: delivering the unfinished order {0} ({1}) again",
                                  order.orderId, order.productId));
            Deliver(order);
        }
    } else {
        Log::Error(approved.ErrorMessage());
    }
    // The listener may have started a purchase from OnInitialized, in which case its order is
    // already being decided.
    if (asking) {
        return;
    }
    if (auto awaiting = orders->InState(OrderState::Awaiting); awaiting && !awaiting.Value().empty()) {
        // One sheet at a time: the oldest order left for later is offered now, the rest at later starts.
        Decide(awaiting.Value().front());
    }
}

// Refusals are checked before an order is created, so a refused purchase leaves no row behind.
// Each refusal reaches the listener through Fail.
void SandboxStore::InitiatePurchase(const std::string& productId) {
    if (!initialized) {
        return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
    }
    if (Find(productId) == nullptr) {
        return Fail(productId, PurchaseFailureReason::ProductUnavailable);
    }
    if (asking) {
        return Fail(productId, PurchaseFailureReason::ExistingPurchasePending);
    }
    auto order = orders->Create(productId);
    if (!order) {
        Log::Error(order.ErrorMessage());
        return Fail(productId, PurchaseFailureReason::Unknown);
    }
    Decide(std::move(order.Value()));
}

void SandboxStore::Decide(SandboxOrder order) {
    const Product* product = Find(order.productId);
    if (product == nullptr) {
        Log::Warning(fmt::format("Sandbox store: order {0} is for {1}, which the game no longer sells; kept",
                                 order.orderId, order.productId));
        return;
    }
    // Marks the store busy on both paths below, until Answer clears it. Orders for unsold products
    // return above and never block purchases.
    asking = order.orderId;
    if (settings.decision != SandboxDecision::Ask || !Engine::HasCurrent()) {
        // Without an engine there is nowhere to show the sheet, so Ask becomes Later and the order
        // stays Awaiting. Any other setting answers by itself. The answer is posted, so that it
        // does not run inside InitiatePurchase.
        auto decision =
            settings.decision == SandboxDecision::Ask ? SandboxDecision::Later : settings.decision;
        MainThreadDispatcher::Post([weak = weak_from_this(), order, decision] {
            if (auto self = weak.lock()) {
                self->Answer(order, decision);
            }
        });
        return;
    }
    SandboxPaymentSheet::Show(Engine::Current(), product->metadata.localizedTitle,
                              product->metadata.localizedPriceString,
                              [weak = weak_from_this(), order](SandboxDecision decision) {
                                  if (auto self = weak.lock()) {
                                      self->Answer(order, decision);
                                  }
                              });
}

void SandboxStore::Answer(SandboxOrder order, SandboxDecision decision) {
    // Cleared first, so that every return below leaves the store ready for the next purchase.
    asking.reset();
    Log::Info(fmt::format("Sandbox store: order {0} ({1}): {2}", order.orderId, order.productId,
                          decision == SandboxDecision::Approve   ? "approved"
                          : decision == SandboxDecision::Decline ? "declined"
                                                                 : "left for later"));
    // Nothing is saved here: the row is already Awaiting, which is how Resume finds it at a later
    // start.
    if (decision == SandboxDecision::Later) {
        return Fail(order.productId, PurchaseFailureReason::PaymentDeferred);
    }
    if (decision == SandboxDecision::Decline) {
        order.state = OrderState::Declined;
        if (auto saved = orders->Save(order); !saved) {
            Log::Error(saved.ErrorMessage());
        }
        return Fail(order.productId, PurchaseFailureReason::UserCancelled);
    }
    order.state = OrderState::Approved;
    order.purchaseTime = UnixNow();
    // The signature covers exactly this text, so the same string is signed, stored and delivered.
    // Serializing the JSON anew could change its bytes and break the match. State and time are set
    // first because the time is part of the text.
    order.receipt = nlohmann::json{{"OrderId", order.orderId},
                                   {"ProductId", order.productId},
                                   {"PurchaseTime", order.purchaseTime},
                                   {"PurchaseToken", order.purchaseToken}}
                        .dump();
    order.signature = Base64Encode(key.Sign(order.receipt));
    if (auto saved = orders->Save(order); !saved) {
        // Not paid unless it is on file: an order the store could lose must not reach the game.
        Log::Error(saved.ErrorMessage());
        // The row keeps its earlier Awaiting state, so the order can be offered again at a later
        // start.
        return Fail(order.productId, PurchaseFailureReason::Unknown);
    }
    Deliver(order);
}

// Sends a copy of the product with the order's id, receipt and signature filled in. An order for a
// product not configured now is skipped and stays Approved.
void SandboxStore::Deliver(const SandboxOrder& order) {
    const Product* known = Find(order.productId);
    if (known == nullptr) {
        return;
    }
    Product purchase = *known;
    purchase.transactionId = order.orderId;
    purchase.store = STORE_NAME;
    purchase.receipt = order.receipt;
    purchase.signature = order.signature;
    Later([weak = weak_from_this(), purchase](IStoreListener& l) {
        // Pending changes nothing on file: the order stays Approved, and Resume delivers it at the
        // next start until it is confirmed.
        if (l.ProcessPurchase(purchase) == PurchaseProcessingResult::Complete) {
            if (auto self = weak.lock()) {
                self->ConfirmPendingPurchase(purchase);
            }
        }
    });
}

// Looks for the order among the Approved ones by transactionId. Confirming twice is harmless,
// since a completed order is no longer in that list.
void SandboxStore::ConfirmPendingPurchase(const Product& product) {
    auto approved = orders->InState(OrderState::Approved);
    if (!approved) {
        Log::Error(approved.ErrorMessage());
        return;
    }
    for (auto order : approved.Value()) {
        if (order.orderId == product.transactionId) {
            order.state = OrderState::Completed;
            if (auto saved = orders->Save(order); !saved) {
                Log::Error(saved.ErrorMessage());
            }
            Log::Info(fmt::format("Sandbox store: order {0} completed", order.orderId));
        }
    }
}

void SandboxStore::Fail(const std::string& productId, PurchaseFailureReason reason) {
    const Product* known = Find(productId);
    // An id that is not configured still gets its failure reported, with a product that carries
    // little more than that id.
    Product product = known ? *known : Product{{productId, ProductType::Consumable, {}}, {}, "", "", "", ""};
    Later([product, reason](IStoreListener& l) { l.OnPurchaseFailed(product, reason); });
}

void SandboxStore::Later(std::function<void(IStoreListener&)> call) {
    // The listener is captured when the call is queued, so a later Initialize does not redirect
    // it. Locking keeps the listener alive during the call; if it is already gone, the call is
    // dropped.
    MainThreadDispatcher::Post([target = listener, call = std::move(call)] {
        if (auto live = target.lock()) {
            call(*live);
        }
    });
}

} // namespace Platform::Purchasing
