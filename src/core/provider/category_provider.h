#pragma once

#include "data/model/category_model.h"
#include "data/model/response/base/api_response.h"
#include "provider/catalogue_links.h"
#include "utill/coalesced_run.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace brimvale {

class CategoryRepo;
class WriteWindow;

/// The categories of the branch, downloaded into the local table (with their
/// icons) and read back from it, and the category whose products are shown.
class CategoryProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryProvider)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(int categoryCount READ categoryCount NOTIFY changed)
    Q_PROPERTY(qint64 selectedCategoryId READ selectedCategoryIdOrZero NOTIFY changed)
public:
    ~CategoryProvider() override;
    CategoryProvider(std::shared_ptr<CategoryRepo> repo, CatalogueLinks links, QObject *parent = nullptr);

    [[nodiscard]] const std::vector<CategoryModel> &categoryList() const { return m_categoryList; }
    [[nodiscard]] std::optional<qint64> selectedCategoryId() const { return m_selectedCategoryId; }
    [[nodiscard]] qint64 selectedCategoryIdOrZero() const { return m_selectedCategoryId.value_or(0); }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] int categoryCount() const { return int(m_categoryList.size()); }

    /// Downloads the categories in the current language; completes once the
    /// answer is in and the per-record steps (icon, insert, re-read) are started.
    [[nodiscard]] QCoro::Task<ResponseModel> getCategoryList();
    /// Reads the table; selects the first category when there is one.
    [[nodiscard]] QCoro::Task<std::vector<CategoryModel>> getCategoriesSQL();
    /// Selects `id` and shows its products.
    Q_INVOKABLE void saveCategoryId(qint64 id);

    [[nodiscard]] int pendingCategorySteps() const { return m_pendingSteps; }
    [[nodiscard]] int failedCategorySteps() const { return m_failedSteps; }
    [[nodiscard]] bool isSettled() const { return m_pendingSteps == 0 && m_reads.isIdle(); }

signals:
    void changed();
    void settled();

private:
    [[nodiscard]] QCoro::Task<void> categoryStep(nlohmann::ordered_json element, QString baseUrl);
    void checkSettled();

    std::shared_ptr<CategoryRepo> m_repo;
    CatalogueLinks m_links;
    std::vector<CategoryModel> m_categoryList;
    std::optional<qint64> m_selectedCategoryId;
    bool m_isLoading = false;
    int m_pendingSteps = 0;
    int m_failedSteps = 0;
    std::unique_ptr<WriteWindow> m_writes;
    CoalescedRun m_reads;
};

} // namespace brimvale
