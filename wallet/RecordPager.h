#pragma once
// RecordPager: the paging every record list of the wallet shares, over a LoadMoreListView.
//
// A fresh load (page 1) replaces the rows and starts the list anew; a load-more appends its rows,
// moves `page` on and reports success to the footer. After a good answer the footer is told there
// is no more when `page` reached the answer's TotalPage. A failure shows its message in a toast and
// lets a load-more be tried again from the footer; the rows loaded stay. After every answer the
// empty view shows exactly when no rows are loaded. The list fills rows by index from `datas`, so
// a reused row never keeps another position's data.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "net/ApiCalls.h"
#include "records/base.h"
#include "ui/LoadMoreListView.h"
#include "ui/Toast.h"

namespace ts {

template <typename T>
class RecordPager {
public:
    using Fill = std::function<void(GameObject* row, const T& item)>;

    std::vector<T> datas;
    int page = 1;

    // Rows are instances of the template `rowTemplate`; `loadMore(page + 1)` is asked when the
    // player reaches the footer while pages remain.
    void Bind(LoadMoreListView& list, GameObject* emptyView, std::string rowTemplate, Fill fill,
              std::function<void(int nextPage)> loadMore) {
        list_ = &list;
        emptyView_ = emptyView;
        list.SetCellFactory([rowTemplate = std::move(rowTemplate)](
                                GameObject* parent) { return Resources::Instantiate(rowTemplate, parent); },
                            [this, fill = std::move(fill)](GameObject* cell, int i) {
                                if (i >= 0 && i < static_cast<int>(datas.size()))
                                    fill(cell, datas[static_cast<size_t>(i)]);
                            });
        list.OnLoadMoreListener = [this, loadMore = std::move(loadMore)] {
            // A short first page shows the list's end at once, before it is known to be the last.
            if (page >= totalPage_) {
                if (LoadMoreListView* shown = list_.Get()) shown->OnLoadMoreFinish();
                return;
            }
            loadMore(page + 1);
        };
    }

    // No rows: the list starts anew with none and the empty view shows.
    void Clear() {
        datas.clear();
        page = 1;
        totalPage_ = 0;
        if (LoadMoreListView* list = list_.Get()) list->SetNewData(0);
        ShowEmpty();
    }

    void Apply(const Answer<BasePageBean<T>>& answer, bool loadMore) {
        LoadMoreListView* list = list_.Get();
        if (!list) return;
        if (!answer.isOk) {
            if (loadMore) list->OnLoadMoreFail();
            Toast::Show(answer.msg, "DialogCanvas");
            ShowEmpty();
            return;
        }
        const auto& items = answer.result.Items;
        totalPage_ = answer.result.TotalPage;
        if (loadMore) {
            datas.insert(datas.end(), items.begin(), items.end());
            ++page;
            list->NotifyDataSetChange(static_cast<int>(datas.size()));
            list->OnLoadMoreSuccess();
        } else {
            page = 1;
            datas = items;
            list->SetNewData(static_cast<int>(datas.size()));
        }
        if (page >= answer.result.TotalPage) list->OnLoadMoreFinish();
        ShowEmpty();
    }

private:
    void ShowEmpty() {
        if (GameObject* empty = emptyView_.Get()) empty->SetActive(datas.empty());
    }

    Ref<LoadMoreListView> list_;
    Ref<GameObject> emptyView_;
    int totalPage_ = 0;
};

}  // namespace ts
