#include "report_page_assets.h"

namespace tallowick::report {

const std::string_view kReportStyle = R"css(
:root{color-scheme:light;--line:#a0a0a0;--head:#f0f0f0;--text:#000}
body{margin:0 auto;max-width:72rem;padding:.5rem 1rem 3rem;background:#f0f0f0;color:var(--text);
font:14px/1.35 "Segoe UI","Malgun Gothic","Noto Sans CJK KR","Noto Sans KR",system-ui,sans-serif}
h1{font-size:1.35rem;margin:.6rem 0 .2rem}h2{font-size:1.1rem;margin:1.4rem 0 .4rem}
h3{font-size:1rem;margin:.8rem 0 .3rem}
dl.facts{display:grid;grid-template-columns:max-content 1fr;gap:.1rem .8rem;margin:.3rem 0 .8rem}
dl.facts dt{color:#555}dl.facts dd{margin:0}
.scroll{overflow-x:auto;max-width:100%}
table.list{border-collapse:collapse;background:#fff;border:1px solid var(--line);margin:.2rem 0}
table.list th{background:var(--head);font-weight:normal;text-align:left;padding:2px 6px;
border:1px solid #d0d0d0;white-space:nowrap}
table.list td{padding:1px 6px;border-right:1px solid #eee;white-space:nowrap}
table.list tbody tr:nth-child(even){background:#fafafa}
table.list .n,table.list td.n{text-align:right;font-variant-numeric:tabular-nums}
td.b{position:relative;min-width:4.5rem;text-align:right}
td.b i{position:absolute;left:0;top:2px;bottom:2px;z-index:0}td.b span{position:relative;z-index:1}
.s0{background:#8fbbd9}.s1{background:#f2b67f}.s2{background:#95cf95}.s3{background:#ea9393}
.s4{background:#c9b3de}.s5{background:#c5aaa5}
svg{display:block;background:#fff;border:1px solid var(--line)}
svg text{font-size:7px;fill:#000}svg text.y{text-anchor:end}svg text.x{text-anchor:middle}
svg .axis{fill:none;stroke:#000;stroke-width:.5}
svg .line{fill:none;stroke-width:1;stroke-linejoin:round}
svg.chart{width:100%;max-width:46rem;height:auto;margin:.4rem 0}
svg.night{width:100%;height:auto}
svg.night rect{fill:#8fbbd9}svg.night rect.boss{fill:#d62728}
svg.night text{font-size:11px}svg.night .grid{stroke:#ddd;stroke-width:1}
details{background:#fff;border:1px solid var(--line);margin:.3rem 0;padding:.2rem .6rem}
details>summary{cursor:pointer;padding:.2rem 0}details[open]>summary{font-weight:bold}
.say{display:flex;gap:.5rem;align-items:center;flex-wrap:wrap;margin:.3rem 0}
.say output{font-family:inherit;background:#f7f7f7;border:1px solid #ddd;padding:1px 4px;
overflow-wrap:anywhere}
button,input{font:inherit}button{padding:1px 10px}
html:not(.js) button,html:not(.js) #filter-box,html:not(.js) #copy-box{display:none}
#filter-box{margin:.3rem 0}#filter{width:16rem;max-width:100%}
#copy-box{position:fixed;bottom:0;left:0;right:0;background:var(--head);border-top:1px solid var(--line);
padding:.2rem 1rem;display:flex;gap:.5rem;align-items:center}
#copy-target{flex:1;height:1.4rem;resize:none;font:inherit}
#fights tbody tr{cursor:pointer}#fights tbody tr:hover{background:#cce8ff}
th[aria-sort]{cursor:pointer}th[aria-sort=ascending]::after{content:" ▲"}
th[aria-sort=descending]::after{content:" ▼"}
@media (max-width:40rem){body{padding:.3rem .4rem 3rem;font-size:13px}
table.list td,table.list th{padding:1px 3px}dl.facts{grid-template-columns:1fr}
dl.facts dt{margin-top:.2rem}}
@media print{body{background:#fff;max-width:none;font-size:10pt}
#filter-box,#copy-box,button{display:none!important}
details{border:none;padding:0;break-inside:avoid}section{break-before:auto}
table.list tbody tr:nth-child(even){background:#fff}
.s0,.s1,.s2,.s3,.s4,.s5,svg.night rect{print-color-adjust:exact;-webkit-print-color-adjust:exact}}
)css";

const std::string_view kReportScript = R"js(
"use strict";
document.documentElement.classList.add("js");
(function(){
const table=document.getElementById("fight-table");
const body=table.tBodies[0];
const rows=Array.from(body.rows);
const heads=Array.from(table.tHead.rows[0].cells);
function key(row,column,kind){
  if(kind==="n")return Number(row.dataset.f);
  const text=row.cells[column].textContent;
  if(kind==="num"){const v=Number(text.replace(/,/g,""));return isNaN(v)?-1:v;}
  if(kind==="len"){const p=text.split(":");return Number(p[0])*60+Number(p[1]);}
  return text;
}
function sortBy(column){
  const head=heads[column];
  const kind=head.dataset.sort;
  const text=kind==="text";
  let descending=head.getAttribute("aria-sort")==="none"?!text:head.getAttribute("aria-sort")==="ascending";
  for(const h of heads)h.setAttribute("aria-sort","none");
  head.setAttribute("aria-sort",descending?"descending":"ascending");
  const sign=descending?-1:1;
  const keyed=rows.map(r=>[key(r,column,kind),Number(r.dataset.f),r]);
  keyed.sort((a,b)=>{
    let c=text?a[0].localeCompare(b[0],"ko"):a[0]-b[0];
    if(c===0)return b[1]-a[1];
    return sign*c;});
  const fragment=document.createDocumentFragment();
  for(const k of keyed)fragment.appendChild(k[2]);
  body.appendChild(fragment);
}
heads.forEach((h,i)=>{h.setAttribute("aria-sort",i===0?"ascending":"none");h.tabIndex=0;
  h.addEventListener("click",()=>sortBy(i));
  h.addEventListener("keydown",e=>{if(e.key==="Enter"||e.key===" "){e.preventDefault();sortBy(i);}});});
const filter=document.getElementById("filter");
const count=document.getElementById("filter-count");
function applyFilter(){
  const q=filter.value.trim().toLowerCase();let shown=0;
  for(const r of rows){const hide=q!==""&&!r.cells[1].textContent.toLowerCase().includes(q);
    r.hidden=hide;if(!hide)shown++;}
  count.textContent=shown+" / "+rows.length;
}
filter.addEventListener("input",applyFilter);applyFilter();
function openFight(number){
  const d=document.getElementById("f"+number);if(!d)return;
  d.open=true;d.scrollIntoView({block:"start"});
}
body.addEventListener("click",e=>{const r=e.target.closest("tr");if(!r)return;
  e.preventDefault();openFight(r.dataset.f);history.replaceState(null,"","#f"+r.dataset.f);});
document.addEventListener("click",e=>{const a=e.target.closest("a[href^='#f']");
  if(a&&!body.contains(a))openFight(a.getAttribute("href").slice(2));});
if(/^#f\d+$/.test(location.hash))openFight(location.hash.slice(2));
const target=document.getElementById("copy-target");
document.addEventListener("click",e=>{
  const b=e.target.closest("button[data-copy]");if(!b)return;
  const text=document.getElementById(b.dataset.copy).textContent;
  target.value=text;
  const done=()=>{b.textContent="복사함";setTimeout(()=>{b.textContent="복사";},1500);};
  if(navigator.clipboard&&navigator.clipboard.writeText)
    navigator.clipboard.writeText(text).then(done,()=>{target.select();done();});
  else{target.select();done();}
});
window.addEventListener("beforeprint",()=>{for(const d of document.querySelectorAll("details"))d.open=true;});
})();
)js";

} // namespace tallowick::report
