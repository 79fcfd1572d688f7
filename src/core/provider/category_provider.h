#pragma once

#include "data/model/category_model.h"
#include "data/model/response/base/api_response.h"
#include "provider/catalogue_links.h"
#include "provider/catalogue_table.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace brimvale {

class CategoryRepo;

/// The categories of the branch, downloaded into the local table (with their
/// icons) and read back from it. The selected category is SellingState's.
class CategoryProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryProvider)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(int categoryCount READ categoryCount NOTIFY changed)
public:
    ~CategoryProvider() override;
    CategoryProvider(std::shared_ptr<CategoryRepo> repo, CatalogueLinks links, QObject *parent = nullptr);

    [[nodiscard]] const std::vector<CategoryModel> &categoryList() const { return m_categoryList; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] int categoryCount() const { return int(m_categoryList.size()); }

    /// Downloads the categories in the current language; completes once the
    /// answer is in and the per-record steps (icon, insert, re-read) are started.
    [[nodiscard]] QCoro::Task<ResponseModel> getCategoryList();
    /// Reads the table; categoriesRead follows (before changed).
    [[nodiscard]] QCoro::Task<std::vector<CategoryModel>> getCategoriesSQL();

    [[nodiscard]] int pendingCategorySteps() const { return m_categories->pendingSteps(); }
    [[nodiscard]] int failedCategorySteps() const { return m_categories->failedSteps(); }
    /// The categories of those steps, named (CatalogueTableBase::failedRecords).
    [[nodiscard]] const QStringList &failedCategories() const { return m_categories->failedRecords(); }
    [[nodiscard]] bool isSettled() const { return m_categories->isSettled(); }

signals:
    void changed();
    void settled();
    /// A read of the table ended (the first category is then selected).
    void categoriesRead();

private:

    std::shared_ptr<CategoryRepo> m_repo;
    CatalogueLinks m_links;
    std::vector<CategoryModel> m_categoryList;
    bool m_isLoading = false;
    std::unique_ptr<WriteWindow> m_writes;
    std::unique_ptr<CatalogueTable<CategoryModel>> m_categories;
};

} // namespace brimvale
